// The generated track: reproducible from its seed, calendar-correct time stamps, and the
// geometry of a sun-synchronous orbit.
#include "tests/support/track_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

namespace {

using trackgen::DayStyle;
using trackgen::GeneratedRecord;
using trackgen::TrackPlan;

constexpr double kDegree = 3.14159265358979323846 / 180;

std::string TrackText(const TrackPlan& plan, std::vector<GeneratedRecord>* records = nullptr) {
  std::ostringstream out;
  const std::uint64_t bytes = trackgen::WriteTrack(plan, out, records);
  EXPECT_EQ(out.str().size(), bytes);
  return out.str();
}

TEST(TrackGeneratorTest, SameSeedGivesSameTextOtherSeedAnotherTrack) {
  TrackPlan plan;
  plan.seed = 7;
  const std::string first = TrackText(plan);
  EXPECT_EQ(first, TrackText(plan));
  plan.seed = 8;
  EXPECT_NE(first, TrackText(plan));

  // The import never examines the first 100 characters and takes every later colon for a
  // time stamp: the header must push the first record past them and hold no colon itself.
  EXPECT_GT(first.find(':'), 100u);
  TrackPlan plain;
  EXPECT_EQ(std::string::npos, trackgen::TrackGenerator(plain).Header().find(':'));
  EXPECT_EQ(std::string::npos, first.find('\r'));
}

TEST(TrackGeneratorTest, TimeStampsFollowTheCalendar) {
  struct Case {
    const char* start;
    int days;
    DayStyle style;
    const char* firstTime;
    const char* lastTime;
  };
  // Dates checked by hand against the Gregorian calendar: 2012 is a leap year, 2013 is not.
  const Case cases[] = {
      {"2012-12-31", 2, DayStyle::kZeroPadded, "31 Dec 2012 00:00:00.000",
       "01 Jan 2013 23:59:50.000"},
      {"2012-02-28", 2, DayStyle::kBlankPadded, "28 Feb 2012 00:00:00.000",
       "29 Feb 2012 23:59:50.000"},
      {"2013-02-28", 2, DayStyle::kUnpadded, "28 Feb 2013 00:00:00.000", "1 Mar 2013 23:59:50.000"},
      {"2012-06-05", 1, DayStyle::kBlankPadded, " 5 Jun 2012 00:00:00.000",
       " 5 Jun 2012 23:59:50.000"},
  };
  for (const Case& c : cases) {
    TrackPlan plan;
    ASSERT_TRUE(trackgen::ParseStartDate(c.start, plan)) << c.start;
    plan.days = c.days;
    plan.format.dayStyle = c.style;
    std::vector<GeneratedRecord> records;
    TrackText(plan, &records);
    ASSERT_EQ(static_cast<std::size_t>(c.days) * 8640, records.size()) << c.start;
    EXPECT_EQ(c.firstTime, records.front().time) << c.start;
    EXPECT_EQ(c.lastTime, records.back().time) << c.start;
  }
}

TEST(TrackGeneratorTest, NumbersStandRightAlignedBehindAtLeastOneBlank) {
  const GeneratedRecord record{" 5 Jun 2012 08:20:10.000", "-12.345678", "-179.123456", "705.123"};
  struct Case {
    int width;
    const char* line;
  };
  const Case cases[] = {
      {12, " 5 Jun 2012 08:20:10.000  -12.345678 -179.123456     705.123\n"},
      {1, " 5 Jun 2012 08:20:10.000 -12.345678 -179.123456 705.123\n"},
  };
  for (const Case& c : cases) {
    TrackPlan plan;
    plan.format.fieldWidth = c.width;
    std::string line;
    trackgen::TrackGenerator(plan).AppendLine(record, line);
    EXPECT_EQ(c.line, line) << c.width;
  }
}

// Ground-track facts of a circular orbit of 98.2 degrees and 98.8 minutes about 700 km up,
// whose node keeps its local solar time.
TEST(TrackGeneratorTest, FollowsASunSynchronousGroundTrack) {
  TrackPlan plan;
  plan.days = 30;
  plan.seed = 3;
  std::vector<GeneratedRecord> records;
  TrackText(plan, &records);

  double highestLat = 0;
  double lowestAux = 1e9, highestAux = 0;
  double widestStep = 0, narrowestStep = 180;
  std::vector<double> nodeLocalHours;  // local solar time of each northward equator crossing
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double lat = std::stod(records[i].lat);
    const double lon = std::stod(records[i].lon);
    const double aux = std::stod(records[i].aux);
    ASSERT_LE(std::fabs(lon), 180) << records[i].time;
    highestLat = std::max(highestLat, std::fabs(lat));
    lowestAux = std::min(lowestAux, aux);
    highestAux = std::max(highestAux, aux);
    if (i == 0) continue;
    const double lastLat = std::stod(records[i - 1].lat);
    const double lastLon = std::stod(records[i - 1].lon);
    const double step = std::acos(std::sin(lat * kDegree) * std::sin(lastLat * kDegree) +
                                  std::cos(lat * kDegree) * std::cos(lastLat * kDegree) *
                                      std::cos((lon - lastLon) * kDegree)) /
                        kDegree;
    widestStep = std::max(widestStep, step);
    narrowestStep = std::min(narrowestStep, step);
    if (lastLat < 0 && lat >= 0 && std::fabs(lon - lastLon) < 180) {
      const double fraction = -lastLat / (lat - lastLat);
      const double crossingLon = lastLon + fraction * (lon - lastLon);
      const double utHours = (static_cast<double>(i - 1) + fraction) * 10 / 3600;
      nodeLocalHours.push_back(std::fmod(utHours + crossingLon / 15 + 24 * 400, 24));
    }
  }
  // The highest latitude of the track is 180 - 98.2 degrees.
  EXPECT_NEAR(81.8, highestLat, 0.05);
  // 86400 / 5928 = 14.57 revolutions a day.
  EXPECT_NEAR(30 * 86400.0 / 5928, static_cast<double>(nodeLocalHours.size()), 1.0);
  // 10 s of an orbit of 5928 s is 0.607 degrees; the Earth's turn adds or takes up to 0.04.
  EXPECT_GT(narrowestStep, 0.55);
  EXPECT_LT(widestStep, 0.66);
  // Kepler's third law gives 7079.43 km for the radius; the ellipsoid's radius is 6378.137 km at
  // the equator and 6357.19 km at 81.8 degrees, so the altitude runs from 701.29 to 722.24 km,
  // give or take the noise of 0.02 km.
  EXPECT_NEAR(701.29, lowestAux, 0.05);
  EXPECT_NEAR(722.24, highestAux, 0.05);
  // An orbit with a fixed node would drift by four minutes of local time a day, two hours here.
  const auto [earliest, latest] = std::minmax_element(nodeLocalHours.begin(), nodeLocalHours.end());
  EXPECT_LT(*latest - *earliest, 0.05) << *earliest << " to " << *latest;
}

TEST(TrackGeneratorTest, RefusesPlansItCannotWrite) {
  struct Case {
    const char* what;
    TrackPlan plan;
  };
  std::vector<Case> cases;
  const auto add = [&cases](const char* what, auto change) {
    TrackPlan plan;
    change(plan);
    cases.push_back({what, plan});
  };
  add("no days", [](TrackPlan& s) { s.days = 0; });
  add("30 February", [](TrackPlan& s) {
    s.startMonth = 2;
    s.startDay = 30;
  });
  add("month 13", [](TrackPlan& s) { s.startMonth = 13; });
  add("two decimals", [](TrackPlan& s) { s.format.latLonDecimals = 2; });
  add("seven decimals", [](TrackPlan& s) { s.format.auxDecimals = 7; });
  add("no width", [](TrackPlan& s) { s.format.fieldWidth = 0; });
  add("three-digit year", [](TrackPlan& s) { s.startYear = 999; });
  add("past year 9999", [](TrackPlan& s) {
    s.startYear = 9999;
    s.startMonth = 12;
    s.days = 31;
  });
  for (const Case& c : cases) {
    EXPECT_THROW(trackgen::TrackGenerator{c.plan}, std::invalid_argument) << c.what;
  }

  const char* badDates[] = {"2012-6-15", "2012-02-30", "20120615", " 012-06-15", "2012-06-15x"};
  for (const char* text : badDates) {
    TrackPlan plan;
    EXPECT_FALSE(trackgen::ParseStartDate(text, plan)) << text;
    EXPECT_EQ(2012, plan.startYear) << text;
  }
  TrackPlan plan;
  ASSERT_TRUE(trackgen::ParseStartDate("2024-02-29", plan));
  EXPECT_EQ(2024, plan.startYear);
  EXPECT_EQ(2, plan.startMonth);
  EXPECT_EQ(29, plan.startDay);
}

}  // namespace

}  // namespace velmora
