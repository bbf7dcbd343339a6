// Pass search: the scan of the track for points near the station, the choice of the closest
// approaches among them, and the pass list.
#include "passes/pass_search.h"

#include <cmath>
#include <utility>

#include "common/file_access.h"
#include "common/number_text.h"
#include "common/translation.h"
#include "passes/angular_distance.h"
#include "passes/station_search.h"
#include "time/month_names.h"
#include "track/track_file.h"
#include "track/track_time.h"

namespace velmora {

namespace {

// The angle between two points on the sphere is never less than their latitude difference, so
// a point farther than this in latitude alone cannot be a candidate. The margin is many orders
// above the rounding of the angle, so skipping such points changes no result.
constexpr double kCertainlyBeyondLatitude = kCandidateLimitDegrees + 1e-6;
// Two candidates at least this far apart in time (days, 11 s) are not neighbours on the track.
constexpr double kTimeGapLimit = 11.0 / 86400;

bool OnSphere(double lat) { return lat >= -90 && lat <= 90; }

}  // namespace

std::vector<PassCandidate> FindCandidates(const TrackTable& track, const Station& station) {
  const double stationLon = station.longitude;
  const double stationLat = station.latitude;
  std::vector<PassCandidate> candidates;
  const AngleFromPoint fromStation(stationLon, stationLat);
  // The latitude bound holds only for latitudes on the sphere; other points take the full formula.
  const bool stationOnSphere = OnSphere(stationLat);
  const TrackPoints& points = track.Points();
  // The last point is never examined: a pass needs a candidate after it.
  const std::int32_t lastExamined = track.TrackCount() - 1;
  for (std::int32_t index = 1; index <= lastExamined; ++index) {
    const TrackPoint& point = points[static_cast<std::size_t>(index - 1)];
    if (stationOnSphere && std::abs(point.Lat - stationLat) > kCertainlyBeyondLatitude &&
        OnSphere(point.Lat)) {
      continue;
    }
    const double angle = fromStation.Angle(point.Lon, point.Lat);
    if (angle < kCandidateLimitDegrees) candidates.push_back({index, TrackPointMjd(point), angle});
  }
  return candidates;
}

bool IsPass(const PassCandidate& before, const PassCandidate& here, const PassCandidate& after,
            double maxAngle) {
  return here.angle < maxAngle && here.angle <= before.angle && here.angle <= after.angle &&
         std::abs(here.time - after.time) < kTimeGapLimit &&
         std::abs(here.time - before.time) < kTimeGapLimit;
}

std::vector<std::size_t> SelectPasses(const std::vector<PassCandidate>& candidates,
                                      double maxAngle) {
  std::vector<std::size_t> passes;
  for (std::size_t j = 1; j + 1 < candidates.size(); ++j) {
    if (IsPass(candidates[j - 1], candidates[j], candidates[j + 1], maxAngle)) passes.push_back(j);
  }
  return passes;
}

std::string PassLine(const TrackPoint& point, double angleDegrees) {
  return FormatNumber(static_cast<int>(point.Day), "00") + " " +
         std::string(MonthAbbreviation(point.Month)) + "  UT " +
         FormatNumber(static_cast<int>(point.Hour), "00") + ":" +
         FormatNumber(static_cast<int>(point.Minute), "00") + ":" +
         FormatNumber(point.Second, "00.000") + "  r=" + PassDistanceText(angleDegrees);
}

std::string PassDistanceText(double angleDegrees) {
  return FormatNumber(DegreesToKm(angleDegrees), "0.00");
}

SearchOutcome LoadSearchTrack(const ProgramFolder& folder, TrackTable& track, JobHost& host) {
  if (!FileExists(folder.File(kTrackFileName))) {
    host.ShowStatus(Tr("Файл не сконвертирован"), true);
    return SearchOutcome::kNotConverted;
  }
  switch (LoadTrack(folder, track, host)) {
    case LoadOutcome::kLoaded:
      break;
    case LoadOutcome::kMissing:
      // Gone since the test above: the table is as it was.
      return SearchOutcome::kTrackGone;
    case LoadOutcome::kFailed:
      return SearchOutcome::kTrackFailed;
  }
  return SearchOutcome::kSearched;
}

SearchOutcome FindPasses(const ProgramFolder& folder, AppSettings& settings, TrackTable& track,
                         PassTable& passes, JobHost& host) {
  const SearchOutcome loaded = LoadSearchTrack(folder, track, host);
  if (loaded == SearchOutcome::kTrackFailed) {
    // The table now holds a part of the file: no pass of the last search may be exported
    // against it.
    passes.Clear();
    host.ShowPassLines({});
  }
  if (loaded != SearchOutcome::kSearched) return loaded;
  host.ShowStatus(
      FillIn(Tr("Количество записей={count}"), {{"count", NumberText(track.TrackCount())}}), true);

  const Station station = MakeStation(settings.Latitude, settings.Longitude, settings.MaxDist);
  if (settings.MaxDist == 0) {
    settings.MaxDist = station.maxDistKm;
    host.ShowMaxDistanceText(kDistanceInPlaceOfZeroText);
  }
  passes.Clear();
  std::vector<std::string> lines;
  for (FoundPass& pass : FindStationPasses(track, station, PassStretches::kNotFound)) {
    passes.Append(pass.trackIndex);
    lines.push_back(std::move(pass.line));
  }
  host.ShowPassLines(lines);

  host.ShowStatus(
      FillIn(Tr("Количество прохождений={count}"), {{"count", NumberText(passes.PassCount())}}),
      false);
  if (passes.PassCount() > 0) host.ShowStatus(Tr("Выберите прохождение"), false);
  return SearchOutcome::kSearched;
}

}  // namespace velmora
