// Tests of the stretch of a pass: the points in range around the closest one, ended by the
// maximum distance, by a gap in time and by the ends of the track.
#include "passes/pass_range.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

constexpr double kStationLon = 30;
constexpr double kStationLat = 50;

// Points along the station's meridian at the given latitudes, at the given seconds after
// 15 Jun 2012 08:20:00.
TrackTable MeridianTrack(const std::vector<double>& lats, const std::vector<int>& seconds) {
  TrackTable track;
  for (std::size_t i = 0; i < lats.size(); ++i) {
    TrackPoint point;
    point.Day = 15;
    point.Month = 6;
    point.Year = 2012;
    point.Hour = 8;
    point.Minute = static_cast<std::int16_t>(20 + seconds[i] / 60);
    point.Second = static_cast<float>(seconds[i] % 60);
    point.Lon = kStationLon;
    point.Lat = lats[i];
    track.Append(point);
  }
  return track;
}

TEST(FindPassStretchTest, EndsAtTheMaximumDistanceAGapOrTheTrackEnds) {
  const AngleFromPoint fromStation(kStationLon, kStationLat);
  struct Case {
    const char* what;
    std::vector<double> lats;
    std::vector<int> seconds;
    std::int32_t closest;
    double maxAngle;  // degrees
    PassStretch expected;
  };
  const Case cases[] = {
      {"in range from point 2 to 4", {47, 49, 50, 51, 53}, {0, 10, 20, 30, 40}, 3, 1.5, {2, 4}},
      {"a gap of 11 s ends the stretch",
       {49.5, 49.8, 50, 50.2, 50.4},
       {0, 10, 21, 31, 41},
       3,
       5,
       {3, 5}},
      {"points 10 s apart stay together", {49.5, 49.8, 50, 50.2}, {0, 10, 20, 30}, 2, 5, {1, 4}},
      {"the track's ends", {50, 50.1}, {0, 10}, 1, 5, {1, 2}},
  };
  for (const Case& c : cases) {
    const TrackTable track = MeridianTrack(c.lats, c.seconds);
    const PassStretch stretch = FindPassStretch(track, c.closest, fromStation, c.maxAngle);
    EXPECT_EQ(c.expected.first, stretch.first) << c.what;
    EXPECT_EQ(c.expected.last, stretch.last) << c.what;
  }
}

TEST(FindPassStretchTest, AnAngleEqualToTheMaximumIsOutOfRange) {
  const AngleFromPoint fromStation(kStationLon, kStationLat);
  const TrackTable track = MeridianTrack({49, 49.5, 50, 50.3, 51}, {0, 10, 20, 30, 40});
  const double maxAngle = fromStation.Angle(kStationLon, 49.5);
  const PassStretch stretch = FindPassStretch(track, 3, fromStation, maxAngle);
  EXPECT_EQ(3, stretch.first);
  EXPECT_EQ(4, stretch.last);
}

}  // namespace
}  // namespace velmora
