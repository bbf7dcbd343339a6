// Tests of the ISO 8601 UTC texts.
#include "time/utc_text.h"

#include <gtest/gtest.h>

#include "time/calendar.h"

namespace velmora {
namespace {

TEST(IsoUtcTextTest, InstantsOfTheCalendar) {
  struct Case {
    std::int16_t year, month, day;
    double hours;
    UtcRounding rounding;
    const char* expected;
  };
  const Case cases[] = {
      {2013, 6, 16, 8 + 14 / 60.0 + 30.0 / 3600, UtcRounding::kNearestMillisecond,
       "2013-06-16T08:14:30.000Z"},
      {2012, 2, 29, 23 + 59 / 60.0 + 59.9996 / 3600, UtcRounding::kNearestMillisecond,
       "2012-03-01T00:00:00.000Z"},
      {2012, 12, 31, 12 + 0.0104 / 3600, UtcRounding::kNearestMillisecond,
       "2012-12-31T12:00:00.010Z"},
      {2012, 12, 31, 23 + 59 / 60.0 + 59.2 / 3600, UtcRounding::kDownToSecond,
       "2012-12-31T23:59:59.000Z"},
      {2012, 12, 31, 23 + 59 / 60.0 + 59.2 / 3600, UtcRounding::kUpToSecond,
       "2013-01-01T00:00:00.000Z"},
      {1970, 1, 1, 0, UtcRounding::kNearestMillisecond, "1970-01-01T00:00:00.000Z"},
      {1900, 3, 1, 6, UtcRounding::kNearestMillisecond, "1900-03-01T06:00:00.000Z"},
      {1, 1, 1, 0, UtcRounding::kNearestMillisecond, "0001-01-01T00:00:00.000Z"},
      {9999, 12, 31, 23 + 59 / 60.0 + 59.999 / 3600, UtcRounding::kNearestMillisecond,
       "9999-12-31T23:59:59.999Z"},
      // Beyond four digits the year keeps all of its digits.
      {10000, 1, 1, 1.5, UtcRounding::kNearestMillisecond, "10000-01-01T01:30:00.000Z"},
      // Month 0 of the calendar arithmetic is December of the year before.
      {2013, 0, 15, 0, UtcRounding::kNearestMillisecond, "2012-12-15T00:00:00.000Z"},
  };
  for (const Case& c : cases) {
    const double mjd = ModifiedJulianDate(c.year, c.month, c.day, c.hours);
    EXPECT_EQ(c.expected, IsoUtcText(mjd, c.rounding)) << c.expected;
  }
}

TEST(UnixSecondsTest, RoundsAsAsked) {
  const double mjd = ModifiedJulianDate(1970, 1, 2, 1.5 / 3600);  // 86401.5 s after the epoch
  EXPECT_EQ(86401, UnixSeconds(mjd, UtcRounding::kDownToSecond));
  EXPECT_EQ(86402, UnixSeconds(mjd, UtcRounding::kUpToSecond));
  const double before = ModifiedJulianDate(1969, 12, 31, 24 - 0.5 / 3600);  // -0.5 s
  EXPECT_EQ(-1, UnixSeconds(before, UtcRounding::kDownToSecond));
  EXPECT_EQ(0, UnixSeconds(before, UtcRounding::kUpToSecond));
}

// A whole second of a track stays that second both ways, however its day count was rounded.
TEST(UnixSecondsTest, WholeSecondsOfTheTrackStayWhole) {
  for (int minute = 0; minute < 60; ++minute) {
    for (int second = 0; second < 60; second += 10) {
      const double mjd = ModifiedJulianDate(2012, 6, 17, 7 + minute / 60.0 + second / 3600.0);
      const std::int64_t whole = UnixSeconds(mjd, UtcRounding::kNearestMillisecond);
      EXPECT_EQ(whole, UnixSeconds(mjd, UtcRounding::kDownToSecond)) << minute << ":" << second;
      EXPECT_EQ(whole, UnixSeconds(mjd, UtcRounding::kUpToSecond)) << minute << ":" << second;
    }
  }
}

}  // namespace
}  // namespace velmora
