// Calendar and time. Modified Julian Date: days as a double on the standard MJD scale, the
// fraction is the time of day; all times are UT. Calendar fields are 16-bit as in the track
// points, the second is single precision. No function checks its fields against their ranges.
#pragma once

#include <cstdint>

namespace velmora {

// A calendar date with the time of day, all UT.
struct CalendarTime {
  std::int16_t year = 0;    // Gregorian year, such as 2012
  std::int16_t month = 0;   // 1 to 12
  std::int16_t day = 0;     // 1 to 31
  std::int16_t hour = 0;    // 0 to 23 (24 after a carry at the end of the day)
  std::int16_t minute = 0;  // 0 to 59
  float second = 0;         // 0 to below 60, rounded to the millisecond
};

// MJD of a date and a time of day in hours. Day 0 is the last day of the month before;
// January and February count as months 13 and 14 of the year before.
double ModifiedJulianDate(std::int16_t year, std::int16_t month, std::int16_t day, double hours);

// The calendar date and time of an MJD. The year is searched among yearHint - 1, yearHint and
// yearHint + 1; when none holds the instant, `result.year` keeps what the caller put there.
void CalendarFromMjd(double mjd, std::int16_t yearHint, CalendarTime& result);

// Hour, minute and second (rounded to the millisecond, a half upward) of a time of day in hours,
// with the carry of 60 seconds into the minute and of 60 minutes into the hour (which may give 24).
void TimeFromHours(double hours, std::int16_t& hour, std::int16_t& minute, float& second);

bool IsLeapYear(std::int16_t year);

// Month and day of a day of the year (1.0 is 1 January 00:00). Leaves both unchanged when the
// day lies outside the year.
void MonthDayFromDayOfYear(double dayOfYear, std::int16_t year, std::int16_t& month,
                           std::int16_t& day);

}  // namespace velmora
