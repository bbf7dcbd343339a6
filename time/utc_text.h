// Instants as ISO 8601 UTC texts with milliseconds and the year, "2013-06-16T08:14:30.000Z", for
// the files other programs read. The track's UT is taken as UTC.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// How an instant is brought to a whole millisecond or second.
enum class UtcRounding {
  kNearestMillisecond,
  kDownToSecond,  // the start of an event
  kUpToSecond,    // the end of an event
};

// The text of an instant given as a Modified Julian Date (days). The calendar is the proleptic
// Gregorian one; the result always names a real date and a time from 00:00:00.000 to
// 23:59:59.999.
std::string IsoUtcText(double mjd, UtcRounding rounding = UtcRounding::kNearestMillisecond);

// Whole seconds since 1970-01-01T00:00:00Z of an instant given as a Modified Julian Date,
// rounded as asked (nearest, down or up).
std::int64_t UnixSeconds(double mjd, UtcRounding rounding);

}  // namespace velmora
