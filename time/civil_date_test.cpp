#include "time/civil_date.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Day numbers from Python's datetime.date arithmetic, (date - date(1970, 1, 1)).days.
struct KnownDay {
  std::int64_t year;
  int month;
  int day;
  std::int64_t dayNumber;
};

constexpr KnownDay kKnownDays[] = {
    {1970, 1, 1, 0},      {1969, 12, 31, -1},    {2000, 2, 29, 11016},    {2000, 3, 1, 11017},
    {2012, 6, 15, 15506}, {1600, 1, 1, -135140}, {9999, 12, 31, 2932896},
};

TEST(CivilDateTest, KnownDayNumbersBothWays) {
  for (const KnownDay& known : kKnownDays) {
    EXPECT_EQ(known.dayNumber, DayNumberOfDate(known.year, known.month, known.day)) << known.year;
    const CivilDate date = DateOfDayNumber(known.dayNumber);
    EXPECT_EQ(known.year, date.year) << known.dayNumber;
    EXPECT_EQ(known.month, date.month) << known.dayNumber;
    EXPECT_EQ(known.day, date.day) << known.dayNumber;
  }
}

TEST(CivilDateTest, ConsecutiveDayNumbersAreConsecutiveDates) {
  CivilDate previous = DateOfDayNumber(-800000);
  for (std::int64_t n = -799999; n <= 800000; ++n) {
    const CivilDate date = DateOfDayNumber(n);
    const bool nextDay =
        date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    const bool nextMonth =
        date.day == 1 &&
        ((date.year == previous.year && date.month == previous.month + 1) ||
         (date.year == previous.year + 1 && date.month == 1 && previous.month == 12));
    ASSERT_TRUE(nextDay || nextMonth) << n;
    ASSERT_EQ(n, DayNumberOfDate(date.year, date.month, date.day));
    previous = date;
  }
}

TEST(CivilDateTest, ValidDates) {
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(2012, 4, 31));
  EXPECT_FALSE(IsValidDate(2012, 13, 1));
  EXPECT_FALSE(IsValidDate(2012, 1, 0));
}

}  // namespace
}  // namespace velmora
