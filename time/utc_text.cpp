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

}  // namespace

std::string IsoUtcText(double mjd, UtcRounding rounding) {
  const std::int64_t milliseconds = UnixMilliseconds(mjd, rounding);
  const std::int64_t day = FloorDivide(milliseconds, kMillisecondsPerDay);
  const std::int64_t ofDay = milliseconds - day * kMillisecondsPerDay;
  const CivilDate date = DateOfDayNumber(day);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%03lldZ",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<long long>(ofDay / 3600000), static_cast<long long>(ofDay / 60000 % 60),
                static_cast<long long>(ofDay / 1000 % 60), static_cast<long long>(ofDay % 1000));
  return text;
}

std::int64_t UnixSeconds(double mjd, UtcRounding rounding) {
  return FloorDivide(UnixMilliseconds(mjd, rounding), 1000);
}

}  // namespace velmora
