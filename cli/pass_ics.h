// The passes as an iCalendar file (RFC 5545) for the station's calendar, written by libical:
// one VEVENT per pass over the time the satellite is within the maximum distance, UTC times; its
// summary names the sun's part of the day at the station, its description all of the pass's
// details, in Russian. An event's UID is made of the station and the closest-approach time
// alone, so that a new week's file imported over the old one updates its events instead of
// adding them a second time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/pass_columns.h"

struct icalproperty_impl;
using icalproperty = icalproperty_impl;  // as libical names it

namespace velmora {

// The UID of a pass's event: "2013-06-16T08:14:30.000Z/<name>@velmora" for a named station,
// "2013-06-16T08:14:30.000Z_55.7000_37.6000@velmora" (its latitude and longitude) for one
// without a name. The time has a fixed width, so the mark after it keeps the two forms apart:
// no name can give the UID of a station without one.
std::string PassEventUid(const PassRow& row);

// The start and end of a pass's event (seconds since 1970 UTC): the entry into the range rounded
// down, the exit rounded up, the end at least a second after the start.
struct EventTimes {
  std::int64_t start = 0;
  std::int64_t end = 0;
};
EventTimes PassEventTimes(const PassRow& row);

// The whole calendar; `stampSeconds` (seconds since 1970 UTC) is the DTSTAMP of every event,
// the moment the file is made.
std::string PassIcsText(const std::vector<PassRow>& rows, std::int64_t stampSeconds);

// The same calendar a part at a time, as the rows come: the start, the events of the rows and
// the end, in order, are the text of PassIcsText.
std::string PassIcsStart();
std::string PassIcsEnd();

struct IcsPropertyFree {
  void operator()(icalproperty* property) const;
};
using IcsProperty = std::unique_ptr<icalproperty, IcsPropertyFree>;

// Writes the events of the rows given to it; every event has `stampSeconds` (seconds since 1970
// UTC) as its DTSTAMP, the moment the file is made.
class PassIcsWriter {
 public:
  explicit PassIcsWriter(std::int64_t stampSeconds);

  // The events, in a text of the writer's own that the next call replaces.
  const std::string& Events(const std::vector<PassRow>& rows);

 private:
  IcsProperty uid_;
  IcsProperty start_;
  IcsProperty end_;
  IcsProperty summary_;
  IcsProperty description_;
  std::string eventBegin_;
  std::string stampLine_;
  std::string transparentLine_;
  std::string eventEnd_;
  std::string value_;  // a summary or description being made
  std::string text_;   // the events of the last call
};

}  // namespace velmora
