// The span of a computed ground track: its first instant, its length in days and its step, all
// in whole seconds of UTC, and the calendar time of each of its instants in turn.
#pragma once

#include <cstdint>
#include <string>

#include "time/civil_date.h"

namespace velmora {

inline constexpr std::int64_t kSecondsPerDay = 86400;

struct TrackSpan {
  std::int64_t startSeconds = 0;  // since 1970-01-01T00:00:00Z
  int days = 14;
  int stepSeconds = 10;

  // The instants start + k * step that come before the end of the span.
  std::int64_t RecordCount() const {
    const std::int64_t length = days * kSecondsPerDay;
    return (length + stepSeconds - 1) / stepSeconds;
  }
};

// The calendar fields of an instant in whole seconds of UTC.
struct TrackInstant {
  std::int64_t seconds = 0;  // since 1970-01-01T00:00:00Z
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  static TrackInstant At(std::int64_t seconds) {
    TrackInstant instant;
    instant.seconds = seconds;
    const std::int64_t dayNumber = FloorDivide(seconds, kSecondsPerDay);
    const CivilDate date = DateOfDayNumber(dayNumber);
    instant.year = date.year;
    instant.month = date.month;
    instant.day = date.day;
    const auto ofDay = static_cast<int>(seconds - dayNumber * kSecondsPerDay);
    instant.hour = ofDay / 3600;
    instant.minute = ofDay / 60 % 60;
    instant.second = ofDay % 60;
    return instant;
  }

  // The instant `step` seconds later (below a day): the clock carried by hand, the date worked
  // out again only when the day changes.
  void Advance(int step) {
    seconds += step;
    second += step;
    if (second < 60) return;
    minute += second / 60;
    second %= 60;
    if (minute < 60) return;
    hour += minute / 60;
    minute %= 60;
    if (hour < 24) return;
    *this = At(seconds);
  }
};

// "2012-06-15T00:00:00Z": an instant in whole seconds of UTC as an ISO 8601 text.
inline std::string UtcSecondsText(std::int64_t seconds) {
  const TrackInstant instant = TrackInstant::At(seconds);
  const auto two = [](int value) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  };
  return std::to_string(instant.year) + "-" + two(instant.month) + "-" + two(instant.day) + "T" +
         two(instant.hour) + ":" + two(instant.minute) + ":" + two(instant.second) + "Z";
}

}  // namespace velmora
