// The pass search of one or many stations over a track that comes one point at a time and is
// never held whole, for tracks computed in memory. Its passes, their pass list lines and their
// details are those the search of the loaded track gives (FindStationPasses, then DescribePass),
// with the same arithmetic on the same doubles, as long as the points are the ones the loaded
// track would hold. For each station it keeps only the last two candidates, the stretch in range
// the latest point belongs to, and the passes found.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "passes/pass_details.h"
#include "passes/station_search.h"
#include "passes/sun_elevation.h"
#include "track/track_point.h"

namespace velmora {

struct StreamedPass {
  FoundPass found;      // as FindStationPasses gives it; trackIndex counts the points from 1
  TrackPoint closest;   // the closest point
  PassDetails details;  // as DescribePass gives them, the sun from an ephemeris
};

class StreamedPassSearch {
 public:
  explicit StreamedPassSearch(const std::vector<Station>& stations);
  ~StreamedPassSearch();
  StreamedPassSearch(const StreamedPassSearch&) = delete;
  StreamedPassSearch& operator=(const StreamedPassSearch&) = delete;

  // Starts a new track: the points and passes of the last one are forgotten.
  void Restart();

  // The next point of the track, in track order (the first is point 1).
  void Add(const TrackPoint& point);

  // The track has ended: its last point is never a candidate, and every stretch in range ends.
  void Finish();

  std::int32_t PointCount() const { return pointCount_; }
  std::size_t StationCount() const;

  // After Finish: the passes of the station (in the order the stations were given), in track
  // order.
  const std::vector<StreamedPass>& Passes(std::size_t station) const;
  // The same, handed over: the search keeps none of them.
  std::vector<StreamedPass> TakePasses(std::size_t station);

 private:
  struct StationState;
  struct PendingCandidate;
  struct KnownPoint {
    TrackPoint point;
    bool known = false;
  };

  void Visit(StationState& state, double angle);
  void OpenRun(StationState& state);
  void CloseRun(StationState& state, const TrackPoint* beyond);
  void TakeCandidate(const PendingCandidate& pending);
  void EndRunsNotVisited();

  std::vector<std::unique_ptr<StationState>> stations_;
  std::vector<StationState*> byLatitude_;      // the stations on the sphere, south to north
  std::vector<double> latitudes_;              // their latitudes, for the search by latitude
  std::vector<StationState*> alwaysMeasured_;  // stations off the sphere: measured at every point
  std::vector<StationState*> inRun_;           // stations whose stretch in range is open
  std::vector<PendingCandidate> pending_;      // candidates of the latest point
  std::vector<PendingCandidate> confirmed_;    // scratch: candidates of the point before
  double reach_ = 0;  // degrees of latitude beyond which a point is neither candidate nor in range

  // The sun's elevations of the details, as the tables for other programs take them.
  SunEphemeris sun_;

  std::int32_t pointCount_ = 0;
  KnownPoint beforeLatest_;  // the point before the latest
  KnownPoint latest_;        // the latest point
};

}  // namespace velmora
