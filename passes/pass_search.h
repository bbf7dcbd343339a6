// Pass search: the closest approaches of the track to the station that lie within the maximum
// distance, with one line per pass for the pass list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "common/job_host.h"
#include "common/program_folder.h"
#include "passes/station.h"
#include "track/track_point.h"

namespace velmora {

// The passes of the last search, numbered from 1 in track order; each entry is the TrackTable
// index of a pass's closest point.
class PassTable {
 public:
  std::int32_t PassCount() const { return static_cast<std::int32_t>(entries_.size()); }
  std::int32_t Entry(std::int32_t passNumber) const { return entries_[passNumber - 1]; }
  void Clear() { entries_.clear(); }
  void Append(std::int32_t trackIndex) { entries_.push_back(trackIndex); }

 private:
  std::vector<std::int32_t> entries_;
};

// A track point within the candidate limit of the station.
struct PassCandidate {
  std::int32_t trackIndex;  // TrackTable index
  double time;              // Modified Julian Date (days)
  double angle;             // great-circle angle from the station (degrees)
};

// The points 1 to TrackCount - 1 of the track that lie less than 3 degrees from the station, in
// track order, with their angles as AngularDistance gives them.
std::vector<PassCandidate> FindCandidates(const TrackTable& track, const Station& station);

// Whether `here`, between the candidates before and after it, is a pass: nearer than maxAngle
// (degrees), no farther than either neighbour, and less than 11 seconds from both.
bool IsPass(const PassCandidate& before, const PassCandidate& here, const PassCandidate& after,
            double maxAngle);

// The candidates (by their position in the list, from 0) that are passes: nearer than
// maxAngle (degrees), no farther than either neighbouring candidate, and less than 11 seconds
// from both. The first and the last candidate never are.
std::vector<std::size_t> SelectPasses(const std::vector<PassCandidate>& candidates,
                                      double maxAngle);

// The distance of a closest point at this angle (degrees) as the pass list shows it, in km with
// two decimals.
std::string PassDistanceText(double angleDegrees);

// The pass list line of a closest point: day, month, UT time and distance in km.
std::string PassLine(const TrackPoint& point, double angleDegrees);

// What a search did.
enum class SearchOutcome {
  kSearched,      // the passes (perhaps none) are in the pass table and the list
  kNotConverted,  // there is no conv.dat: the table and the list are as they were
  kTrackGone,     // conv.dat went away before it could be read: the same
  kTrackFailed,   // conv.dat could not be read whole: the table and the list emptied
};

// The first step of every search of the folder's conv.dat: loads it into `track`. Gives kSearched
// when the track is loaded and ready to be searched; otherwise why not ("Файл не сконвертирован"
// shown for a folder without conv.dat).
SearchOutcome LoadSearchTrack(const ProgramFolder& folder, TrackTable& track, JobHost& host);

// Loads conv.dat from the program folder into `track`, finds the passes of the settings' station
// into `passes` (through FindStationPasses, the one search of a station) and shows them through
// the host. A MaxDist of 0 becomes 10 (and the host's distance box shows "10").
SearchOutcome FindPasses(const ProgramFolder& folder, AppSettings& settings, TrackTable& track,
                         PassTable& passes, JobHost& host);

}  // namespace velmora
