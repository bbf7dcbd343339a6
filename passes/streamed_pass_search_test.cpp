// The streamed pass search gives, point for point, the passes, lines and details that the search
// of the loaded track gives: on a converted generated track for many stations at once, and on
// small tracks made to reach its edges (a satellite that stays in range, gaps, a track that
// starts or ends in range, equal angles, points off the sphere).
#include "passes/streamed_pass_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "passes/pass_details.h"
#include "passes/station_search.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/streamed_pass_checks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/track_generator.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

// The streamed search fed with the loaded track's points, twice over, so that a restart is seen
// to forget the first run, against the search of the loaded track.
PassCounts ExpectSameAsLoadedSearch(const TrackTable& track, const std::vector<Station>& stations) {
  StreamedPassSearch search(stations);
  for (int run = 0; run < 2; ++run) {
    search.Restart();
    for (std::int32_t index = 1; index <= track.TrackCount(); ++index) {
      search.Add(track.Point(index));
    }
    search.Finish();
  }
  EXPECT_EQ(track.TrackCount(), search.PointCount());
  EXPECT_EQ(stations.size(), search.StationCount());
  std::vector<std::vector<StreamedPass>> passes;
  for (std::size_t s = 0; s < search.StationCount(); ++s) passes.push_back(search.Passes(s));
  return ExpectPassesOfLoadedSearch(track, stations, passes);
}

// Many stations on a converted three-day track: near its points, at the poles, across the 180th
// meridian, at every maximum distance the search knows (0 meaning 10 km, up to its reach).
TEST(StreamedPassSearchTest, ManyStationsOnAConvertedTrack) {
  TempFolder folder("streamed-search");
  trackgen::TrackPlan plan;
  plan.days = 3;
  std::uint64_t bytes = 0;
  std::string error;
  ASSERT_TRUE(trackgen::WriteTrackFile(plan, folder.File("track.txt"), bytes, error)) << error;
  RecordingJobHost host;
  const ProgramFolder programFolder(folder.Path());
  ConvertTrajectory(folder.File("track.txt"), programFolder, host);
  TrackTable track;
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(programFolder, track, host));

  std::vector<Station> stations;
  const double distances[] = {0, 25, 120, 250, 334};
  int made = 0;
  for (std::int32_t index = 700; index < track.TrackCount(); index += 997) {
    const TrackPoint& point = track.Point(index);
    const double distance = distances[made % 5];
    stations.push_back(
        MakeStation(point.Lat + 0.3 * (made % 3 - 1), point.Lon - 0.4 * (made % 2), distance));
    ++made;
  }
  stations.push_back({90, 0, 334});                                       // the north pole
  stations.push_back({-89.5, 120, 300});                                  // the south
  stations.push_back({track.Point(5000).Lat, 180, 200});                  // the date line
  stations.push_back({track.Point(9000).Lat, -179.99, 200});              // west of it
  stations.push_back({0, 10, 150});                                       // the equator
  stations.push_back({84, 60, 334});                                      // high north
  stations.push_back({-81.5, -170, 250});                                 // far south
  stations.push_back({stations[0].latitude, stations[0].longitude, 90});  // twice
  EXPECT_GT(ExpectSameAsLoadedSearch(track, stations).passes, 30U);
}

TrackPoint PointAt(int seconds, double lat, double lon) {
  TrackPoint point;
  point.Day = 1;
  point.Month = 3;
  point.Year = 2027;
  point.Hour = static_cast<std::int16_t>(seconds / 3600);
  point.Minute = static_cast<std::int16_t>(seconds / 60 % 60);
  point.Second = static_cast<float>(seconds % 60);
  point.Lat = lat;
  point.Lon = lon;
  point.Aux = 35786.0 + seconds % 7;
  return point;
}

// Tracks made to reach the edges: a satellite that wobbles around the station and never leaves
// its range, a track with gaps of 11 seconds and more, one that starts and ends in range, two
// neighbouring points at the same angle, and points off the sphere.
TEST(StreamedPassSearchTest, EdgesOfTheStretchAndOfTheTrack) {
  const Station station{10, 20, 200};
  TrackTable staying;
  for (int k = 0; k < 3000; ++k) {
    staying.Append(PointAt(10 * k, 10 + 0.8 * std::sin(k / 40.0), 20 + 0.3 * std::cos(k / 25.0)));
  }
  TrackTable gaps;
  for (int k = 0; k < 900; ++k) {
    const int seconds = 10 * k + (k > 300 ? 11 : 0) + (k > 600 ? 30 : 0);
    gaps.Append(PointAt(seconds, 10 + 3.5 * std::sin(k / 30.0), 20.5 + 0.01 * k));
  }
  TrackTable startsAndEndsInRange;
  for (int k = -40; k <= 40; ++k) {
    startsAndEndsInRange.Append(PointAt(10 * (k + 40), 10 + 0.05 * k * k / 40.0 - 0.5, 20.2));
  }
  TrackTable equalAngles;
  for (const double lat : {14.0, 12.0, 10.5, 10.5, 12.0, 14.0, 13.0, 10.1, 13.0, 14.0}) {
    equalAngles.Append(PointAt(10 * equalAngles.TrackCount(), lat, 20));
  }
  TrackTable offSphere = gaps;
  offSphere.Point(40).Lat = 95;
  offSphere.Point(41).Lat = std::nan("");
  offSphere.Point(90).Lon = 380.2;
  PassCounts total;
  for (const TrackTable* track :
       {&staying, &gaps, &startsAndEndsInRange, &equalAngles, &offSphere}) {
    const PassCounts counts = ExpectSameAsLoadedSearch(*track, {station,
                                                                MakeStation(11.5, 20.5, 0),
                                                                {9, 21, 334},
                                                                {95, 20, 300},    // off the sphere
                                                                {10, 20, 500}});  // beyond reach
    EXPECT_GT(counts.passes, 0U);
    total.passes += counts.passes;
    total.endsWithoutCrossing += counts.endsWithoutCrossing;
  }
  EXPECT_GT(total.endsWithoutCrossing, 3U);
}

}  // namespace
}  // namespace velmora
