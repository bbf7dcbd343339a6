// Tests of the pass search: candidate scan, pass selection, pass list and status messages, on
// small conv.dat files in a temporary program folder.
#include "passes/pass_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "passes/angular_distance.h"
#include "tests/support/conv_dat_lines.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "time/calendar.h"
#include "time/month_names.h"

namespace velmora {

namespace {

constexpr double kStationLon = 30;
constexpr double kStationLat = 50;

// One point of a fixture track: seconds after 15 Jun 2012 08:20:00 UT and latitude (degrees);
// the longitude is the station's unless given.
struct FixturePoint {
  double seconds;
  double lat;
  double lon = kStationLon;
  int month = 6;
};

std::string TrackText(const std::vector<FixturePoint>& points) {
  std::string text;
  for (const FixturePoint& p : points) {
    const double secondOfDay = 8 * 3600 + 20 * 60 + p.seconds;
    const int hour = static_cast<int>(secondOfDay / 3600);
    const int minute = static_cast<int>(secondOfDay / 60) % 60;
    const double second = secondOfDay - hour * 3600 - minute * 60;
    text += ConvDatFixtureLine({15, p.month, 2012, hour, minute, second, p.lon, p.lat, 100.0});
  }
  return text;
}

// Points 10 seconds apart with the given latitudes.
std::vector<FixturePoint> EvenTrack(const std::vector<double>& lats) {
  std::vector<FixturePoint> points;
  for (std::size_t i = 0; i < lats.size(); ++i) points.push_back({10.0 * i, lats[i]});
  return points;
}

struct Search {
  TempFolder folder;
  AppSettings settings{500, 1, kStationLon, kStationLat};
  TrackTable track;
  PassTable passes;
  RecordingJobHost host;
  SearchOutcome outcome = SearchOutcome::kNotConverted;

  void Write(const std::vector<FixturePoint>& points) const {
    folder.Write("conv.dat", TrackText(points));
  }
  void Run() { outcome = FindPasses(folder.Path(), settings, track, passes, host); }
  std::vector<std::int32_t> PassIndices() const {
    std::vector<std::int32_t> indices;
    for (std::int32_t k = 1; k <= passes.PassCount(); ++k) indices.push_back(passes.Entry(k));
    return indices;
  }
};

std::string Describe(const std::vector<FixturePoint>& points) {
  std::string text;
  for (const FixturePoint& p : points) {
    text += "(" + std::to_string(p.seconds) + " s, " + std::to_string(p.lat) + ") ";
  }
  return text;
}

// Which track points become passes. The station is at 30 E 50 N and the track runs along its
// meridian, so each point's angle is its latitude difference.
TEST(FindPassesTest, PassSelection) {
  const struct {
    const char* what;
    std::vector<FixturePoint> points;
    double maxDist;  // km
    std::vector<std::int32_t> passes;
  } cases[] = {
      {"closest approach in the middle",
       EvenTrack({56, 54, 52, 50.5, 50.2, 50.4, 51, 53.5, 55}),
       500,
       {5}},
      {"two passes of one track",
       EvenTrack({52, 50.3, 51, 58, 60, 58, 51.5, 49.8, 49.5, 52}),
       500,
       {2, 8}},
      {"closest point is the first track point", EvenTrack({50.2, 50.5, 51, 55, 58}), 500, {}},
      {"closest point is the first candidate", EvenTrack({60, 50.2, 50.5, 51, 60}), 500, {}},
      {"closest point is the last candidate", EvenTrack({60, 51, 50.5, 50.2, 60, 60}), 500, {}},
      {"closest point is the last track point", EvenTrack({52, 51, 50.5, 50.2}), 500, {}},
      {"closest point is the second-to-last track point", EvenTrack({52, 51, 50.2, 50.5}), 500, {}},
      {"two adjacent equal angles", EvenTrack({52, 51, 50.2, 50.2, 51, 52}), 500, {3, 4}},
      {"farther than the maximum distance", EvenTrack({52, 51, 50.5, 51, 52}), 50, {}},
      {"within the maximum distance", EvenTrack({52, 51, 50.4, 51, 52}), 50, {3}},
      {"negative maximum distance", EvenTrack({52, 51, 50.2, 51, 52}), -1, {}},
      // 3.5 degrees is within 500 km but beyond the 3-degree candidate limit.
      {"beyond the candidate limit", EvenTrack({57, 53.6, 53.5, 53.6, 57}), 500, {}},
      {"point missing after the closest one",
       {{0, 52}, {10, 51}, {20, 50.2}, {40, 51}, {50, 52}},
       500,
       {}},
      {"point missing before the closest one",
       {{0, 52}, {10, 51}, {30, 50.2}, {40, 51}, {50, 52}},
       500,
       {}},
      {"11 seconds to the next candidate", {{0, 51}, {10, 50.2}, {21, 51}, {31, 52}}, 500, {}},
      {"10.999 seconds to the next candidate",
       {{0, 51}, {10, 50.2}, {20.999, 51}, {31, 52}},
       500,
       {2}},
      {"11 seconds from the candidate before", {{-1, 51}, {10, 50.2}, {20, 51}, {30, 52}}, 500, {}},
      {"10.999 seconds from the candidate before",
       {{-0.999, 51}, {10, 50.2}, {20, 51}, {30, 52}},
       500,
       {2}},
      // Far points between two candidates are no candidates: the candidates around the closest
      // one are then 20 seconds away.
      {"far point between candidates",
       {{0, 51}, {10, 50.2}, {20, 60}, {30, 51}, {40, 52}},
       500,
       {}},
  };
  for (const auto& c : cases) {
    Search search;
    search.settings.MaxDist = c.maxDist;
    search.Write(c.points);
    search.Run();
    EXPECT_EQ(c.passes, search.PassIndices()) << c.what << ": " << Describe(c.points);
    EXPECT_EQ(c.passes.size(), search.host.passLines.size()) << c.what;
    EXPECT_EQ(1, search.host.passListRefills) << c.what;
  }
}

TEST(FindPassesTest, StatusAndListOfASearch) {
  Search search;
  search.Write(EvenTrack({56, 54, 52, 50.5, 50.2, 50.4, 51, 53.5, 55}));
  search.Run();
  EXPECT_EQ(SearchOutcome::kSearched, search.outcome);
  EXPECT_EQ((std::vector<std::string>{"Количество записей= 9", "Количество прохождений= 1",
                                      "Выберите прохождение"}),
            search.host.StatusLines());
  // 0.2 degrees is 22.26 km.
  EXPECT_EQ(std::vector<std::string>{"15 Jun  UT 08:20:40.000  r=22.26"}, search.host.passLines);
  EXPECT_EQ(9, search.track.TrackCount());
}

TEST(FindPassesTest, TrackWithoutPassesHasNoPrompt) {
  Search search;
  search.Write(EvenTrack({70, 71, 72}));
  search.Run();
  EXPECT_EQ(SearchOutcome::kSearched, search.outcome);
  EXPECT_EQ((std::vector<std::string>{"Количество записей= 3", "Количество прохождений= 0"}),
            search.host.StatusLines());
  EXPECT_TRUE(search.host.passLines.empty());
  EXPECT_EQ(1, search.host.passListRefills);
}

TEST(FindPassesTest, EmptyTrackFile) {
  Search search;
  search.folder.Write("conv.dat", "");
  search.passes.Append(7);
  search.Run();
  EXPECT_EQ((std::vector<std::string>{"Количество записей= 0", "Количество прохождений= 0"}),
            search.host.StatusLines());
  EXPECT_EQ(0, search.passes.PassCount());
  EXPECT_EQ(1, search.host.passListRefills);
  EXPECT_TRUE(search.host.passLines.empty());
}

TEST(FindPassesTest, MissingTrackFileChangesNothing) {
  Search search;
  search.track.Append(TrackPoint{});
  search.passes.Append(1);
  search.Run();
  EXPECT_EQ(SearchOutcome::kNotConverted, search.outcome);
  EXPECT_EQ("Файл не сконвертирован", search.host.statusText);
  ASSERT_EQ(1u, search.host.messages.size());
  EXPECT_TRUE(search.host.messages[0].replace);
  EXPECT_EQ(1, search.track.TrackCount());
  EXPECT_EQ(std::vector<std::int32_t>{1}, search.PassIndices());
  EXPECT_EQ(0, search.host.passListRefills);
}

// A file that does not load leaves a partial table behind: the passes of the last search,
// which point into the old table, are dropped with their list.
TEST(FindPassesTest, TrackFileThatDoesNotLoadDropsTheOldPasses) {
  Search search;
  search.Write(EvenTrack({52, 51, 50.2, 51, 52}));
  search.Run();
  ASSERT_EQ(1, search.passes.PassCount());
  search.folder.Write("conv.dat", TrackText(EvenTrack({52, 51})) + "15 6 2012 x y\r\n");
  search.Run();
  EXPECT_EQ(SearchOutcome::kTrackFailed, search.outcome);
  EXPECT_EQ(0, search.passes.PassCount());
  EXPECT_EQ(2, search.host.passListRefills);
  EXPECT_TRUE(search.host.passLines.empty());
  EXPECT_EQ(std::string::npos, search.host.statusText.find("Количество прохождений"))
      << search.host.statusText;
}

TEST(FindPassesTest, ZeroMaximumDistanceBecomesTenKilometres) {
  Search search;
  search.settings.MaxDist = 0;
  // 0.05 degrees is 5.6 km, 0.1 degrees 11.1 km.
  search.Write(EvenTrack({50.3, 50.05, 50.3, 50.6, 50.3, 50.1, 50.3, 50.5}));
  search.Run();
  EXPECT_EQ(10, search.settings.MaxDist);
  EXPECT_EQ("10", search.host.maxDistanceText);
  EXPECT_EQ(std::vector<std::int32_t>{2}, search.PassIndices());
}

TEST(FindPassesTest, NonZeroMaximumDistanceIsLeftAlone) {
  Search search;
  search.settings.MaxDist = 12.5;
  search.Write(EvenTrack({50.3, 50.05, 50.3, 50.6, 50.3, 50.1, 50.3, 50.5}));
  search.Run();
  EXPECT_EQ(12.5, search.settings.MaxDist);
  EXPECT_EQ("", search.host.maxDistanceText);
  EXPECT_EQ((std::vector<std::int32_t>{2, 6}), search.PassIndices());
}

// The candidate limit caps the search: any maximum distance beyond 3 degrees finds the same.
TEST(FindPassesTest, MaximumDistanceBeyondTheCandidateLimit) {
  const std::vector<FixturePoint> points =
      EvenTrack({55, 52.95, 52.9, 52.95, 55, 57, 53.6, 53.5, 53.6, 57, 51, 50.5, 51, 52});
  std::vector<std::vector<std::int32_t>> found;
  for (double maxDist : {500.0, 3 * 40075.12978291397 / 360, 1e6}) {
    Search search;
    search.settings.MaxDist = maxDist;
    search.Write(points);
    search.Run();
    found.push_back(search.PassIndices());
  }
  EXPECT_EQ((std::vector<std::int32_t>{3, 12}), found[0]);
  EXPECT_EQ(found[0], found[1]);
  EXPECT_EQ(found[0], found[2]);
}

// The maximum angle is a strict limit, to the last bit.
TEST(FindPassesTest, AngleEqualToTheMaximumAngleIsNoPass) {
  const std::vector<FixturePoint> points = EvenTrack({52, 51, 50.37, 51, 52});
  const double angle = AngularDistance(kStationLon, kStationLat, kStationLon, 50.37);
  double maxDist = angle * kKmPerDegree;
  while (maxDist / kKmPerDegree < angle) maxDist = std::nextafter(maxDist, 1e9);
  while (maxDist / kKmPerDegree > angle) maxDist = std::nextafter(maxDist, 0.0);
  ASSERT_EQ(angle, maxDist / kKmPerDegree);
  double justAbove = std::nextafter(maxDist, 1e9);
  while (!(justAbove / kKmPerDegree > angle)) justAbove = std::nextafter(justAbove, 1e9);

  Search atLimit;
  atLimit.settings.MaxDist = maxDist;
  atLimit.Write(points);
  atLimit.Run();
  EXPECT_TRUE(atLimit.PassIndices().empty());

  Search aboveLimit;
  aboveLimit.settings.MaxDist = justAbove;
  aboveLimit.Write(points);
  aboveLimit.Run();
  EXPECT_EQ(std::vector<std::int32_t>{3}, aboveLimit.PassIndices());
}

TEST(FindPassesTest, StationOnATrackPointShowsZeroDistance) {
  Search search;
  search.settings.Longitude = 37.6173;
  search.settings.Latitude = 55.7558;
  search.Write({{0, 55.7, 37.6}, {10, 55.7558, 37.6173}, {20, 55.8, 37.7}, {30, 56, 38}});
  search.Run();
  EXPECT_EQ(std::vector<std::string>{"15 Jun  UT 08:20:10.000  r=0.00"}, search.host.passLines);
}

TEST(FindPassesTest, MonthWithoutAbbreviationShowsQuestionMarks) {
  Search search;
  search.Write({{0, 52, kStationLon, 0},
                {10, 50.2, kStationLon, 0},
                {20, 52, kStationLon, 0},
                {30, 53, kStationLon, 0}});
  search.Run();
  EXPECT_EQ(std::vector<std::string>{"15 ???  UT 08:20:10.000  r=22.26"}, search.host.passLines);
}

TEST(FindPassesTest, SecondSearchGivesTheSameResult) {
  Search search;
  search.Write(EvenTrack({52, 50.3, 51, 58, 60, 58, 51.5, 49.8, 49.5, 52}));
  search.Run();
  const std::vector<std::int32_t> firstPasses = search.PassIndices();
  const std::vector<std::string> firstLines = search.host.passLines;
  const std::string firstStatus = search.host.statusText;
  search.Run();
  EXPECT_EQ(firstPasses, search.PassIndices());
  EXPECT_EQ(firstLines, search.host.passLines);
  EXPECT_EQ(firstStatus, search.host.statusText);
  EXPECT_EQ(2u, firstPasses.size());
}

// The scan skips points whose latitude alone puts them beyond the limit; it must find exactly
// the candidates, times and angles the plain formula gives for every point.
TEST(FindCandidatesTest, SameAsThePlainFormula) {
  const struct {
    double lon, lat;
  } stations[] = {{30, 50}, {0, 89.5}, {179.9, -88}, {-120, 0}, {10, 95}, {10, -90}};
  std::mt19937_64 random(2012);
  for (const auto& station : stations) {
    TrackTable track;
    std::uniform_real_distribution<double> lonNoise(-4, 4), latNoise(-3.5, 3.5);
    const double edges[] = {3, -3, 3 - 5e-7, -(3 - 5e-7), 3 + 1e-6, -(3 + 1e-6), 3 + 2e-6, 0};
    for (int i = 0; i < 20000; ++i) {
      TrackPoint point;
      point.Day = 15;
      point.Month = 6;
      point.Year = 2012;
      point.Hour = static_cast<std::int16_t>(i / 360 % 24);
      point.Minute = static_cast<std::int16_t>(i / 6 % 60);
      point.Second = static_cast<float>(i % 6 * 10);
      if (i % 4 == 0) {
        point.Lon = station.lon;
        point.Lat = station.lat + edges[i / 4 % 8];
      } else {
        point.Lon = station.lon + lonNoise(random) * (i % 3 == 0 ? 100 : 1);
        point.Lat = station.lat + latNoise(random);
      }
      if (i % 997 == 0) point.Lat = 91;
      if (i % 991 == 0) point.Lat = std::numeric_limits<double>::quiet_NaN();
      track.Append(point);
    }
    std::vector<PassCandidate> expected;
    for (std::int32_t i = 1; i < track.TrackCount(); ++i) {
      const TrackPoint& p = track.Point(i);
      const double angle = AngularDistance(station.lon, station.lat, p.Lon, p.Lat);
      if (angle < 3) {
        expected.push_back(
            {i,
             ModifiedJulianDate(p.Year, p.Month, p.Day,
                                p.Hour + p.Minute / 60.0 + static_cast<double>(p.Second) / 3600),
             angle});
      }
    }
    const std::vector<PassCandidate> got = FindCandidates(track, {station.lat, station.lon});
    ASSERT_EQ(expected.size(), got.size()) << station.lon << " " << station.lat;
    ASSERT_GT(expected.size(), 1000u) << station.lon << " " << station.lat;
    for (std::size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(expected[k].trackIndex, got[k].trackIndex) << k;
      ASSERT_EQ(expected[k].time, got[k].time) << k;
      ASSERT_EQ(expected[k].angle, got[k].angle) << k;
    }
  }
}

}  // namespace

}  // namespace velmora
