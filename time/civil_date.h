// Civil (proleptic Gregorian) dates and their day numbers, counted from 1970-01-01, with integer
// arithmetic only, for any year a 64-bit count holds (H. Hinnant's days-from-civil algorithms).
#pragma once

#include <cstdint>

namespace velmora {

struct CivilDate {
  std::int64_t year;
  int month;  // 1 to 12
  int day;    // 1 to 31
};

// a / b rounded towards minus infinity, as day numbers and instants before 1970 need it.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b);

// Days since 1970-01-01 (negative before it) of a valid date.
std::int64_t DayNumberOfDate(std::int64_t year, int month, int day);

// The date of a day number, the inverse of DayNumberOfDate.
CivilDate DateOfDayNumber(std::int64_t dayNumber);

// Whether year-month-day names a real date (30 February does not).
bool IsValidDate(std::int64_t year, int month, int day);

}  // namespace velmora
