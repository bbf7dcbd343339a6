// The passes as an iCalendar file (RFC 5545) for the station's calendar, written by libical:
// one VEVENT per pass over the time the satellite is within the maximum distance, UTC times; its
// summary names the sun's part of the day at the station, its description all of the pass's
// details, in Russian. An event's UID is made of the station and the closest-approach time
// alone, so that a new week's file imported over the old one updates its events instead of
// adding them a second time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/pass_columns.h"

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
std::string PassIcsEvents(const std::vector<PassRow>& rows, std::int64_t stampSeconds);
std::string PassIcsEnd();

}  // namespace velmora
