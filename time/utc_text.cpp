// ISO 8601 UTC texts: the instant in whole milliseconds, the day number turned into a civil
// date with integer arithmetic only.
#include "time/utc_text.h"

#include <cmath>
#include <cstdio>

#include "time/civil_date.h"

namespace velmora {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86400000;
constexpr std::int64_t kMjdOfUnixEpoch = 40587;  // 1970-01-01
constexpr std::int64_t kLastFourDigitYear = 9999;

// Milliseconds since 1970-01-01T00:00:00Z, rounded as asked. The instants of the track are whole
// milliseconds, and a day count near 56000 carries them only to about a microsecond: the nearest
// millisecond comes first, so that a whole second is never pushed to the next one by that error.
std::int64_t UnixMilliseconds(double mjd, UtcRounding rounding) {
  const double milliseconds = (mjd - static_cast<double>(kMjdOfUnixEpoch)) * 86400000.0;
  const auto nearest = static_cast<std::int64_t>(std::llround(milliseconds));
  switch (rounding) {
    case UtcRounding::kDownToSecond:
      return FloorDivide(nearest, 1000) * 1000;
    case UtcRounding::kUpToSecond:
      return -FloorDivide(-nearest, 1000) * 1000;
    case UtcRounding::kNearestMillisecond:
      break;
  }
  return nearest;
}

// The `count` last decimal digits of a value of 0 or more, at `at` in the text.
void PutDigits(std::string& text, std::size_t at, std::size_t count, int value) {
  for (std::size_t i = count; i > 0; --i) {
    text[at + i - 1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// A year before 0 or after 9999 is written with its sign and as many digits as it has.
std::string WideYearText(const CivilDate& date, int ofDay) {
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ",
                static_cast<long long>(date.year), date.month, date.day, ofDay / 3600000,
                ofDay / 60000 % 60, ofDay / 1000 % 60, ofDay % 1000);
  return text;
}

}  // namespace

std::string IsoUtcText(double mjd, UtcRounding rounding) {
  const std::int64_t milliseconds = UnixMilliseconds(mjd, rounding);
  const std::int64_t day = FloorDivide(milliseconds, kMillisecondsPerDay);
  const auto ofDay = static_cast<int>(milliseconds - day * kMillisecondsPerDay);
  const CivilDate date = DateOfDayNumber(day);
  if (date.year < 0 || date.year > kLastFourDigitYear) return WideYearText(date, ofDay);
  // "YYYY-MM-DDThh:mm:ss.mmmZ", the digits put in place: the texts of a pass table are made
  // hundreds of thousands of times, where a formatted print cost a twentieth of the run.
  std::string text = "0000-00-00T00:00:00.000Z";
  PutDigits(text, 0, 4, static_cast<int>(date.year));
  PutDigits(text, 5, 2, date.month);
  PutDigits(text, 8, 2, date.day);
  PutDigits(text, 11, 2, ofDay / 3600000);
  PutDigits(text, 14, 2, ofDay / 60000 % 60);
  PutDigits(text, 17, 2, ofDay / 1000 % 60);
  PutDigits(text, 20, 3, ofDay % 1000);
  return text;
}

std::int64_t UnixSeconds(double mjd, UtcRounding rounding) {
  return FloorDivide(UnixMilliseconds(mjd, rounding), 1000);
}

}  // namespace velmora
