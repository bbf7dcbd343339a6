// Tests of the details of a pass on small tracks whose answers are known by construction: tracks
// along a meridian, beside the station and through it.
#include "passes/pass_details.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "passes/pass_search.h"
#include "time/calendar.h"
#include "track/track_time.h"

namespace velmora {
namespace {

constexpr double kStationLon = 30;
constexpr double kStationLat = 50;
constexpr double kStepSeconds = 10;
constexpr double kSecondsPerDay = 86400;

double Radians(double degrees) { return degrees * M_PI / 180; }
double Degrees(double radians) { return radians * 180 / M_PI; }

// A point `seconds` after 15 Jun 2012 08:20:00 UT.
TrackPoint PointAt(double seconds, double lon, double lat) {
  TrackPoint point;
  point.Day = 15;
  point.Month = 6;
  point.Year = 2012;
  const double secondOfHour = 20 * 60 + seconds;
  point.Hour = static_cast<std::int16_t>(8 + std::floor(secondOfHour / 3600));
  point.Minute = static_cast<std::int16_t>(std::fmod(std::floor(secondOfHour / 60), 60));
  point.Second = static_cast<float>(std::fmod(secondOfHour, 60));
  point.Lon = lon;
  point.Lat = lat;
  point.Aux = 500 + seconds;
  return point;
}

// Points along the meridian `lon`, one every 10 s, at latitude `firstLat` + k * `latStep`.
TrackTable MeridianTrack(double lon, double firstLat, double latStep, int count) {
  TrackTable track;
  for (int k = 0; k < count; ++k) {
    track.Append(PointAt(kStepSeconds * k, lon, firstLat + k * latStep));
  }
  return track;
}

Station Conditions(double maxDistKm) { return {kStationLat, kStationLon, maxDistKm}; }

// The seconds from the first point of the track to an instant.
double SecondsIntoTrack(const TrackTable& track, double mjd) {
  return (mjd - TrackPointMjd(track.Point(1))) * kSecondsPerDay;
}

// The only pass the search finds on the track.
std::int32_t OnlyPass(const TrackTable& track, const Station& conditions) {
  const std::vector<PassCandidate> candidates = FindCandidates(track, conditions);
  const std::vector<std::size_t> passes =
      SelectPasses(candidates, conditions.maxDistKm / kKmPerDegree);
  EXPECT_EQ(1u, passes.size());
  return passes.empty() ? 0 : candidates[passes.front()].trackIndex;
}

// A meridian 100 km east or west of the station, northbound or southbound. On the sphere the
// point of a meridian nearest to the station lies at latitude atan(tan(lat) / cos(dlon)), at the
// angle asin(cos(lat) sin(dlon)); the meridian is placed at the dlon that makes that angle
// 100 km, and a track point is put on that nearest point.
TEST(DescribePassTest, MeridianTrackHundredKilometresBesideTheStation) {
  const double angle = Radians(100 / kKmPerDegree);
  const double dlon = Degrees(std::asin(std::sin(angle) / std::cos(Radians(kStationLat))));
  const double nearestLat =
      Degrees(std::atan(std::tan(Radians(kStationLat)) / std::cos(Radians(dlon))));
  const struct {
    const char* what;
    double lonOffset;
    double latStep;
    PassSide side;
    PassDirection direction;
  } cases[] = {
      {"east, northbound", dlon, 0.6, PassSide::kEast, PassDirection::kAscending},
      {"east, southbound", dlon, -0.6, PassSide::kEast, PassDirection::kDescending},
      {"west, northbound", -dlon, 0.6, PassSide::kWest, PassDirection::kAscending},
      {"west, southbound", -dlon, -0.6, PassSide::kWest, PassDirection::kDescending},
  };
  for (const auto& c : cases) {
    const int count = 15;  // the nearest point is point 8, in the middle
    const TrackTable track =
        MeridianTrack(kStationLon + c.lonOffset, nearestLat - 7 * c.latStep, c.latStep, count);
    const Station conditions = Conditions(300);
    const std::int32_t pass = OnlyPass(track, conditions);
    ASSERT_EQ(8, pass) << c.what;
    const PassDetails details = DescribePass(track, pass, conditions);
    // The angle comes from the arc cosine of a cosine near 1, good to about 1e-14 radians, and
    // the construction's own sines and tangents to a few units of 1e-16: 1e-6 km is ample.
    EXPECT_NEAR(100, details.distanceKm, 1e-6) << c.what;
    EXPECT_EQ(c.side, details.side) << c.what;
    EXPECT_NEAR(c.side == PassSide::kEast ? 100 : -100, details.signedDistanceKm, 1e-6) << c.what;
    EXPECT_EQ(c.direction, details.direction) << c.what;
    EXPECT_EQ(TrackPointMjd(track.Point(8)), details.closestMjd) << c.what;
    EXPECT_EQ(570.0, details.aux) << c.what;  // the point 70 s into the track
  }
}

// The signed distance's size is the list's r: the same angle, measured the same way.
TEST(DescribePassTest, DistanceIsThePassListsDistance) {
  const TrackTable track = MeridianTrack(kStationLon - 1.3, 47.1, 0.55, 12);
  const Station conditions = Conditions(250);
  const std::vector<PassCandidate> candidates = FindCandidates(track, conditions);
  const std::vector<std::size_t> passes =
      SelectPasses(candidates, conditions.maxDistKm / kKmPerDegree);
  ASSERT_EQ(1u, passes.size());
  const PassCandidate& pass = candidates[passes.front()];
  const PassDetails details = DescribePass(track, pass.trackIndex, conditions);
  EXPECT_EQ(pass.angle, details.angle);
  EXPECT_EQ(DegreesToKm(pass.angle), details.distanceKm);
  EXPECT_EQ(-DegreesToKm(pass.angle), details.signedDistanceKm);
}

// The station's own meridian, a great circle: along it the angle from the station is the
// latitude difference, linear in time on either side of the station, so linear interpolation
// finds the crossings of the range circle exactly, at times known by construction. The track
// moves 0.5 degrees every 10 s from 44.1 degrees north (southbound: from 55.9).
TEST(FindTimeInRangeTest, StraightTrackCrossesTheRangeCircleAtKnownTimes) {
  const double maxDistKm = 200;
  const double maxAngle = maxDistKm / kKmPerDegree;
  const AngleFromPoint fromStation(kStationLon, kStationLat);
  const double speed = 0.5 / kStepSeconds;  // degrees per second
  for (const double latStep : {0.5, -0.5}) {
    const double firstLat = latStep > 0 ? 44.1 : 55.9;
    const TrackTable track = MeridianTrack(kStationLon, firstLat, latStep, 25);
    const double entryLat = kStationLat - std::copysign(maxAngle, latStep);
    const double exitLat = kStationLat + std::copysign(maxAngle, latStep);
    const double expectedStart = std::abs(entryLat - firstLat) / speed;
    const double expectedEnd = std::abs(exitLat - firstLat) / speed;

    const std::int32_t closest = 13;  // 50.1 degrees (southbound: 49.9), 6 km from the station
    const TimeInRange range = FindTimeInRange(track, closest, fromStation, maxAngle);
    // The instants are Modified Julian Dates near 56000 days, whose last bit is about 1e-6 s,
    // and the angle along the meridian equals the latitude difference to about 1e-15 of itself.
    EXPECT_NEAR(expectedStart, SecondsIntoTrack(track, range.start.mjd), 1e-5) << latStep;
    EXPECT_NEAR(expectedEnd, SecondsIntoTrack(track, range.end.mjd), 1e-5) << latStep;
    EXPECT_NEAR(expectedEnd - expectedStart, range.seconds, 1e-5) << latStep;
    EXPECT_TRUE(range.start.crossing);
    EXPECT_TRUE(range.end.crossing);

    // On the station's meridian the track counts as passing east.
    const PassDetails details = DescribePass(track, closest, {kStationLat, kStationLon, maxDistKm});
    EXPECT_EQ(PassSide::kEast, details.side);
    EXPECT_EQ(latStep > 0 ? PassDirection::kAscending : PassDirection::kDescending,
              details.direction);
    EXPECT_EQ(range.seconds, details.range.seconds);
  }
}

// Where the track ends, or breaks off, while the satellite is in range, the time in range ends
// at the last point there, not at a crossing guessed beyond it.
TEST(FindTimeInRangeTest, EndsAtTheTracksEndOrAGapWithoutExtrapolation) {
  const double maxAngle = 200 / kKmPerDegree;  // 1.797 degrees
  const AngleFromPoint fromStation(kStationLon, kStationLat);

  // Northbound from 49.1 degrees: the track's first point is already in range.
  const TrackTable startsInRange = MeridianTrack(kStationLon, 49.1, 0.5, 10);
  TimeInRange range = FindTimeInRange(startsInRange, 3, fromStation, maxAngle);
  EXPECT_FALSE(range.start.crossing);
  EXPECT_EQ(TrackPointMjd(startsInRange.Point(1)), range.start.mjd);
  EXPECT_TRUE(range.end.crossing);

  // Its last point (51.6 degrees) is still in range at the track's end.
  const TrackTable endsInRange = MeridianTrack(kStationLon, 47.1, 0.5, 10);
  range = FindTimeInRange(endsInRange, 7, fromStation, maxAngle);
  EXPECT_TRUE(range.start.crossing);
  EXPECT_FALSE(range.end.crossing);
  EXPECT_EQ(TrackPointMjd(endsInRange.Point(10)), range.end.mjd);

  // A point missing after 50.1 degrees: 20 s between it and the next, beyond the 11 s
  // neighbours may be apart, while both are in range.
  TrackTable gap;
  for (int k = 0; k < 12; ++k) {
    if (k == 8) continue;
    gap.Append(PointAt(kStepSeconds * k, kStationLon, 46.6 + 0.5 * k));
  }
  range = FindTimeInRange(gap, 8, fromStation, maxAngle);  // 50.1 degrees, 70 s into the track
  EXPECT_TRUE(range.start.crossing);
  EXPECT_FALSE(range.end.crossing);
  EXPECT_EQ(TrackPointMjd(gap.Point(8)), range.end.mjd);
  const double entrySeconds = ((kStationLat - maxAngle) - 46.6) / 0.05;
  EXPECT_NEAR(70 - entrySeconds, range.seconds, 1e-5);
}

TEST(SideOfPassTest, ComparesLongitudesTheShortWayRound) {
  const struct {
    double pointLon;
    double stationLon;
    PassSide expected;
  } cases[] = {
      {31, 30, PassSide::kEast},    {29, 30, PassSide::kWest},
      {30, 30, PassSide::kEast},     // on the station's meridian
      {-179, 179, PassSide::kEast},  // 2 degrees east across the 180th meridian
      {179, -179, PassSide::kWest}, {190, -170, PassSide::kEast},  // the same meridian
      {350, 10, PassSide::kWest},   {0, 180, PassSide::kEast},     // exactly opposite
      {-90, 100, PassSide::kEast},                                 // 170 degrees east
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, SideOfPass(c.pointLon, c.stationLon))
        << c.pointLon << " against " << c.stationLon;
  }
}

TEST(DirectionOfPassTest, ByTheNeighboursOrWhereTheyAreEqualByThePointAfter) {
  const struct {
    const char* what;
    std::vector<double> lats;  // before, closest, after
    PassDirection expected;
  } cases[] = {
      {"growing", {49, 50, 51}, PassDirection::kAscending},
      {"falling", {51, 50, 49}, PassDirection::kDescending},
      {"turning at its northernmost point", {60, 60.1, 60}, PassDirection::kDescending},
      {"turning at its southernmost point", {-60, -60.1, -60}, PassDirection::kAscending},
      {"the neighbours decide, not the closest point", {49, 52, 50}, PassDirection::kAscending},
      {"no change at all", {50, 50, 50}, PassDirection::kDescending},
  };
  for (const auto& c : cases) {
    TrackTable track;
    for (std::size_t i = 0; i < c.lats.size(); ++i) {
      track.Append(PointAt(kStepSeconds * static_cast<double>(i), kStationLon, c.lats[i]));
    }
    EXPECT_EQ(c.expected, DirectionOfPass(track, 2)) << c.what;
  }
}

TEST(DescribePassTest, SunAtTheStationAtTheClosestApproach) {
  const TrackTable track = MeridianTrack(kStationLon + 1, 47.1, 0.6, 12);
  const Station conditions = Conditions(300);
  const std::int32_t pass = OnlyPass(track, conditions);
  const PassDetails details = DescribePass(track, pass, conditions);
  ASSERT_TRUE(details.sunElevation.has_value());
  EXPECT_EQ(*SunElevation(details.closestMjd, kStationLon, kStationLat), *details.sunElevation);
  // 15 June, 10:21 local solar time at 50 degrees north: the sun stands high.
  EXPECT_GT(*details.sunElevation, 45);
  EXPECT_EQ(SunClass::kDay, details.sunClass);

  const PassDetails offTheGlobe = DescribePass(track, pass, {95, kStationLon, 300});
  EXPECT_FALSE(offTheGlobe.sunElevation.has_value());
}

TEST(PassNamesTest, AsFilesForOtherProgramsNameThem) {
  EXPECT_EQ("east", PassSideName(PassSide::kEast));
  EXPECT_EQ("west", PassSideName(PassSide::kWest));
  EXPECT_EQ("ascending", PassDirectionName(PassDirection::kAscending));
  EXPECT_EQ("descending", PassDirectionName(PassDirection::kDescending));
}

}  // namespace
}  // namespace velmora
