// Calendar and time: the Modified Julian Date of a calendar date and back.
#include "time/calendar.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace velmora {

namespace {

constexpr double kHoursPerDay = 24;
constexpr std::array<int, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The integer part of a value as a 16-bit field. Values beyond the field (which no valid time
// gives) saturate instead of being undefined; NaN gives 0.
std::int16_t FloorToInt16(double value) {
  const double whole = std::floor(value);
  if (!(whole == whole)) return 0;
  if (whole < INT16_MIN) return INT16_MIN;
  if (whole > INT16_MAX) return INT16_MAX;
  return static_cast<std::int16_t>(whole);
}

}  // namespace

double ModifiedJulianDate(std::int16_t year, std::int16_t month, std::int16_t day, double hours) {
  std::int32_t y = year;
  std::int32_t m = month;
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  const std::int32_t b = y / 400 - y / 100 + y / 4;
  // The product in 64 bits: the same as in 32 bits wherever that fits (any month up to about
  // 7000), and free of overflow for the 16-bit months a hand-edited file may hold.
  const auto q = static_cast<std::int32_t>((static_cast<std::int64_t>(m) + 1) * 306001 / 10000);
  const std::int32_t daysBeforeYear = 365 * y - 679004;
  return static_cast<double>(b) + static_cast<double>(daysBeforeYear) + static_cast<double>(q) +
         static_cast<double>(day) + hours / kHoursPerDay;
}

bool IsLeapYear(std::int16_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

void MonthDayFromDayOfYear(double dayOfYear, std::int16_t year, std::int16_t& month,
                           std::int16_t& day) {
  // No year has more than 366 days; this also keeps NaN and huge values out of the conversion.
  if (!(dayOfYear >= 1 && dayOfYear < 367)) return;
  int remaining = static_cast<int>(std::floor(dayOfYear));
  for (int m = 1; m <= 12; ++m) {
    const int length = (m == 2 && IsLeapYear(year)) ? 29 : kMonthLengths[m - 1];
    if (remaining <= length) {
      month = static_cast<std::int16_t>(m);
      day = static_cast<std::int16_t>(remaining);
      return;
    }
    remaining -= length;
  }
}

void TimeFromHours(double hours, std::int16_t& hour, std::int16_t& minute, float& second) {
  hour = FloorToInt16(hours);
  minute = FloorToInt16((hours - hour) * 60);
  const double milliseconds = std::floor((hours - hour - minute / 60.0) * 3600 * 1000 + 0.5);
  second = static_cast<float>(milliseconds / 1000);
  // The minute part may come out a hair below its whole value, leaving 60 seconds to carry.
  if (second >= 60) {
    second -= 60;
    ++minute;
  }
  if (minute >= 60) {
    minute -= 60;
    ++hour;
  }
}

void CalendarFromMjd(double mjd, std::int16_t yearHint, CalendarTime& result) {
  for (int candidate = yearHint - 1; candidate <= yearHint + 1; ++candidate) {
    if (candidate < INT16_MIN || candidate > INT16_MAX) continue;
    const auto year = static_cast<std::int16_t>(candidate);
    const double start = ModifiedJulianDate(year, 1, 1, 0);
    const double length = IsLeapYear(year) ? 366 : 365;
    if (start <= mjd && mjd < start + length) {
      result.year = year;
      break;
    }
  }
  const double dayOfYear = mjd - ModifiedJulianDate(result.year, 1, 0, 0);
  MonthDayFromDayOfYear(dayOfYear, result.year, result.month, result.day);
  const double hours = (mjd - std::floor(mjd)) * kHoursPerDay;
  TimeFromHours(hours, result.hour, result.minute, result.second);
}

}  // namespace velmora
