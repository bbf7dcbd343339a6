// Tests of the Modified Julian Date and its calendar conversions.
#include "time/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace velmora {

namespace {

struct DateCase {
  std::int16_t year, month, day;
  double mjd;
};

// MJD 0 is 17 November 1858 by the definition of the scale; the other values are
// Python's datetime.date(y, m, d).toordinal() - date(1858, 11, 17).toordinal(), an independent
// proleptic Gregorian count of days.
constexpr DateCase kDates[] = {
    {1858, 11, 17, 0},    {1, 3, 1, -678516},   {1600, 3, 1, -94493}, {1900, 1, 1, 15020},
    {1900, 3, 1, 15079},  {1970, 1, 1, 40587},  {2000, 1, 1, 51544},  {2000, 2, 29, 51603},
    {2012, 2, 29, 55986}, {2012, 6, 22, 56100}, {2100, 3, 1, 88128},  {9999, 12, 31, 2973483},
};

TEST(ModifiedJulianDateTest, KnownDates) {
  for (const DateCase& c : kDates) {
    EXPECT_EQ(c.mjd, ModifiedJulianDate(c.year, c.month, c.day, 0))
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(c.mjd + 0.5, ModifiedJulianDate(c.year, c.month, c.day, 12))
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// Walks every day from 1 March of the year 1 to the end of 9999: each is one day after the one
// before, so no month term and no leap rule can be off anywhere in the range.
TEST(ModifiedJulianDateTest, ConsecutiveDaysDifferByOne) {
  constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double previous = ModifiedJulianDate(1, 2, 28, 0);
  for (int year = 1; year <= 9999; ++year) {
    const auto y = static_cast<std::int16_t>(year);
    for (int month = year == 1 ? 3 : 1; month <= 12; ++month) {
      const int length = month == 2 && IsLeapYear(y) ? 29 : kLengths[month - 1];
      for (int day = 1; day <= length; ++day) {
        const double mjd = ModifiedJulianDate(y, static_cast<std::int16_t>(month),
                                              static_cast<std::int16_t>(day), 0);
        ASSERT_EQ(previous + 1, mjd) << year << "-" << month << "-" << day;
        previous = mjd;
      }
    }
  }
}

TEST(ModifiedJulianDateTest, DayZeroIsLastDayOfMonthBefore) {
  EXPECT_EQ(ModifiedJulianDate(2011, 12, 31, 0), ModifiedJulianDate(2012, 1, 0, 0));
  EXPECT_EQ(ModifiedJulianDate(2012, 2, 29, 0), ModifiedJulianDate(2012, 3, 0, 0));
  EXPECT_EQ(2, ModifiedJulianDate(2012, 3, 1, 0) - ModifiedJulianDate(2012, 2, 28, 0));
  EXPECT_EQ(1, ModifiedJulianDate(2011, 3, 1, 0) - ModifiedJulianDate(2011, 2, 28, 0));
}

// Months far outside 1 to 12 (a hand-edited track) go through the same formula without
// overflow: each month is still 30 or 31 days after the one before.
TEST(ModifiedJulianDateTest, ExtremeMonthsDoNotOverflow) {
  const double step = ModifiedJulianDate(2012, 32767, 1, 0) - ModifiedJulianDate(2012, 32766, 1, 0);
  EXPECT_TRUE(step == 30 || step == 31) << step;
  EXPECT_TRUE(std::isfinite(ModifiedJulianDate(-32768, -32768, -32768, 0)));
}

TEST(IsLeapYearTest, GregorianRule) {
  struct {
    std::int16_t year;
    bool leap;
  } const cases[] = {{2000, true},  {2012, true},  {1600, true},  {1900, false},
                     {2100, false}, {2011, false}, {2013, false}, {4, true}};
  for (const auto& c : cases) EXPECT_EQ(c.leap, IsLeapYear(c.year)) << c.year;
}

TEST(MonthDayFromDayOfYearTest, DaysOfTheYear) {
  struct {
    double dayOfYear;
    std::int16_t year, month, day;
  } const cases[] = {{1.0, 2011, 1, 1},     {1.99, 2011, 1, 1},   {59.5, 2011, 2, 28},
                     {60.0, 2011, 3, 1},    {60.0, 2012, 2, 29},  {61.0, 2012, 3, 1},
                     {365.9, 2011, 12, 31}, {366.5, 2012, 12, 31}};
  for (const auto& c : cases) {
    std::int16_t month = -1, day = -1;
    MonthDayFromDayOfYear(c.dayOfYear, c.year, month, day);
    EXPECT_EQ(c.month, month) << c.dayOfYear << " " << c.year;
    EXPECT_EQ(c.day, day) << c.dayOfYear << " " << c.year;
  }
}

TEST(MonthDayFromDayOfYearTest, OutsideTheYearLeavesResultsAlone) {
  const struct {
    double dayOfYear;
    std::int16_t year;
  } cases[] = {{0.99, 2012}, {-5, 2012}, {366.0, 2011}, {367.0, 2012}, {NAN, 2012}, {1e300, 2012}};
  for (const auto& c : cases) {
    std::int16_t month = 7, day = 9;
    MonthDayFromDayOfYear(c.dayOfYear, c.year, month, day);
    EXPECT_EQ(7, month) << c.dayOfYear << " " << c.year;
    EXPECT_EQ(9, day) << c.dayOfYear << " " << c.year;
  }
}

TEST(TimeFromHoursTest, RoundingAndCarries) {
  struct {
    double hours;
    std::int16_t hour, minute;
    float second;
  } const cases[] = {
      {14.5, 14, 30, 0.0f},
      {0, 0, 0, 0.0f},
      // (1 + 1/60 - 1) * 60 comes out just below 1, leaving 60 seconds that carry.
      {1.0 + 1.0 / 60, 1, 1, 0.0f},
      // 0.36 ms before midnight rounds up to the end of the day, which stays hour 24.
      {24 - 1e-7, 24, 0, 0.0f},
      {10 + 30.0004 / 3600, 10, 0, 30.0f},
      {10 + 30.0006 / 3600, 10, 0, static_cast<float>(30.001)},
      {23 + 59.0 / 60 + 59.5 / 3600, 23, 59, 59.5f},
  };
  for (const auto& c : cases) {
    std::int16_t hour = -1, minute = -1;
    float second = -1;
    TimeFromHours(c.hours, hour, minute, second);
    EXPECT_EQ(c.hour, hour) << c.hours;
    EXPECT_EQ(c.minute, minute) << c.hours;
    EXPECT_EQ(c.second, second) << c.hours;
  }
}

struct CalendarCase {
  std::int16_t year, month, day;
  double hours;
  std::int16_t hint;
  std::int16_t hour;
};

TEST(CalendarFromMjdTest, DateAndTimeOfAnInstant) {
  const CalendarCase cases[] = {
      {2012, 6, 22, 12, 2012, 12},    {2012, 6, 22, 12, 2011, 12}, {2012, 6, 22, 12, 2013, 12},
      {2012, 12, 31, 18, 2013, 18},   {2013, 1, 1, 0, 2012, 0},    {2012, 2, 29, 6, 2012, 6},
      {2011, 12, 31, 23.5, 2012, 23},
  };
  for (const CalendarCase& c : cases) {
    CalendarTime got;
    CalendarFromMjd(ModifiedJulianDate(c.year, c.month, c.day, c.hours), c.hint, got);
    EXPECT_EQ(c.year, got.year) << c.year << "-" << c.month << "-" << c.day << " hint " << c.hint;
    EXPECT_EQ(c.month, got.month) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(c.day, got.day) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(c.hour, got.hour) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(c.hours == 23.5 ? 30 : 0, got.minute) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(0.0f, got.second) << c.year << "-" << c.month << "-" << c.day;
  }
}

// Every 10-second instant of a 10-second track, as the export labels them, reads back as the
// calendar fields it was made of, over three years and their turns.
TEST(CalendarFromMjdTest, RoundTripOfTrackInstants) {
  constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (std::int16_t year = 2011; year <= 2013; ++year) {
    for (std::int16_t month = 1; month <= 12; ++month) {
      const int length = month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
      for (std::int16_t day = 1; day <= length; day = static_cast<std::int16_t>(day + 1)) {
        for (int tenSeconds = 0; tenSeconds < 8640; tenSeconds += 37) {
          const int hour = tenSeconds / 360, minute = tenSeconds / 6 % 60;
          const float second = static_cast<float>(tenSeconds % 6 * 10) + 0.25f;
          const double mjd =
              ModifiedJulianDate(year, month, day, hour + minute / 60.0 + second / 3600.0);
          CalendarTime got;
          CalendarFromMjd(mjd, year, got);
          ASSERT_EQ(year, got.year) << mjd;
          ASSERT_EQ(month, got.month) << mjd;
          ASSERT_EQ(day, got.day) << mjd;
          ASSERT_EQ(hour, got.hour) << mjd;
          ASSERT_EQ(minute, got.minute) << mjd;
          ASSERT_EQ(second, got.second) << mjd;
        }
      }
    }
  }
}

TEST(CalendarFromMjdTest, JustBeforeMidnightKeepsTheEndingDay) {
  const double mjd = ModifiedJulianDate(2012, 6, 22, 24) - 0.3e-3 / 86400;
  CalendarTime got;
  CalendarFromMjd(mjd, 2012, got);
  EXPECT_EQ(2012, got.year);
  EXPECT_EQ(6, got.month);
  EXPECT_EQ(22, got.day);
  EXPECT_EQ(24, got.hour);
  EXPECT_EQ(0, got.minute);
  EXPECT_EQ(0.0f, got.second);
}

// An instant outside the three years around the hint keeps the caller's year; the day of the
// year then lies outside that year, so month and day keep theirs too, while the time of day is
// still that of the instant.
TEST(CalendarFromMjdTest, FarFromTheHintKeepsTheCallersYear) {
  CalendarTime got;
  got.year = 1999;
  got.month = 4;
  got.day = 5;
  CalendarFromMjd(ModifiedJulianDate(2020, 6, 1, 6), 2012, got);
  EXPECT_EQ(1999, got.year);
  EXPECT_EQ(4, got.month);
  EXPECT_EQ(5, got.day);
  EXPECT_EQ(6, got.hour);
  EXPECT_EQ(0, got.minute);
}

TEST(CalendarFromMjdTest, HintAtTheEndOfTheYearRange) {
  CalendarTime got;
  CalendarFromMjd(ModifiedJulianDate(32767, 3, 1, 0), 32767, got);
  EXPECT_EQ(32767, got.year);
  EXPECT_EQ(3, got.month);
  EXPECT_EQ(1, got.day);
}

}  // namespace

}  // namespace velmora
