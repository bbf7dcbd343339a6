// The iCalendar writer. libical does the folding of long lines, the escaping of texts and the
// CR LF line ends; only the choice of properties is made here.
#include "cli/pass_ics.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/translation.h"
#include "passes/pass_details_text.h"
#include "time/utc_text.h"
#include "track/track_time.h"

namespace velmora {
namespace {

constexpr const char* kProductId = "-//Velmora//velmora-cli//RU";
constexpr const char* kUidDomain = "@velmora";
constexpr std::string_view kCalendarEnd = "END:VCALENDAR\r\n";

struct ComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype UtcTime(std::int64_t seconds) {
  return icaltime_from_timet_with_zone(static_cast<time_t>(seconds), 0,
                                       icaltimezone_get_utc_timezone());
}

// A text value with no control byte in it: the stations file refuses names that hold one, and
// this keeps any other way in shut. Line feeds of a description are written escaped by libical.
std::string TextValue(std::string text, bool lineFeeds) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte == 0x7F) && !(lineFeeds && c == '\n')) c = '?';
  }
  return text;
}

// The text libical writes for a component, or an empty one where it gives none.
std::string ComponentText(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  if (text == nullptr) return {};
  std::string result(text);
  std::free(text);
  return result;
}

// The sun's part of the day at the station tells at a glance whether the pass suits the night.
std::string Summary(const PassRow& row) {
  const std::string distance = DistanceText(*row.pass);
  std::string pass;
  if (row.elements != nullptr) {
    const std::string& name = row.elements->satellite;
    const std::string satellite = name.empty() ? std::to_string(row.elements->catalogNumber) : name;
    pass = row.details.sunElevation
               ? FillIn(Tr("прохождение спутника {satellite}, r={km} км, {sun}"),
                        {{"satellite", satellite},
                         {"km", distance},
                         {"sun", SunClassText(row.details.sunClass)}})
               : FillIn(Tr("прохождение спутника {satellite}, r={km} км"),
                        {{"satellite", satellite}, {"km", distance}});
  } else {
    pass = row.details.sunElevation
               ? FillIn(Tr("прохождение спутника, r={km} км, {sun}"),
                        {{"km", distance}, {"sun", SunClassText(row.details.sunClass)}})
               : FillIn(Tr("прохождение спутника, r={km} км"), {{"km", distance}});
  }
  if (row.station->name.empty()) return "Velmora: " + pass;
  return row.station->name + ": " + pass;
}

std::string Description(const PassRow& row) {
  std::string text = FillIn(
      Tr("Прохождение {number}: {line}\nНаибольшее сближение {time}, строка conv.dat {index}"),
      {{"number", std::to_string(row.pass->number)},
       {"line", row.pass->line},
       {"time", ClosestTimeText(row)},
       {"index", std::to_string(row.pass->trackIndex)}});
  std::vector<PassDetailLine> lines = PassDetailLines(row.details);
  if (row.elements != nullptr) {
    for (PassDetailLine& line : ElementsAgeLines(*row.elements, TrackPointMjd(row.Closest()))) {
      lines.push_back(std::move(line));
    }
  }
  for (const PassDetailLine& line : lines) {
    text += '\n';
    text += line.label;
    text += ": ";
    text += line.value;
  }
  return text;
}

icalcomponent* PassEvent(const PassRow& row, std::int64_t stampSeconds) {
  icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
  const EventTimes times = PassEventTimes(row);
  icalcomponent_add_property(event, icalproperty_new_uid(PassEventUid(row).c_str()));
  icalcomponent_add_property(event, icalproperty_new_dtstamp(UtcTime(stampSeconds)));
  icalcomponent_add_property(event, icalproperty_new_dtstart(UtcTime(times.start)));
  icalcomponent_add_property(event, icalproperty_new_dtend(UtcTime(times.end)));
  icalcomponent_add_property(event,
                             icalproperty_new_summary(TextValue(Summary(row), false).c_str()));
  icalcomponent_add_property(
      event, icalproperty_new_description(TextValue(Description(row), true).c_str()));
  icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  return event;
}

}  // namespace

std::string PassEventUid(const PassRow& row) {
  const StationPasses& station = *row.station;
  // After the time, whose text has a fixed length: "+" and the catalogue number for a track
  // computed from elements, so that the passes of many satellites never share a UID; then "/"
  // before a station's name, "_" before the coordinates of one without.
  std::string uid = ClosestTimeText(row);
  if (row.elements != nullptr) uid.append("+").append(std::to_string(row.elements->catalogNumber));
  if (!station.name.empty()) return TextValue(uid + "/" + station.name + kUidDomain, false);
  return uid + "_" + CoordinateText(station.station.latitude) + "_" +
         CoordinateText(station.station.longitude) + kUidDomain;
}

EventTimes PassEventTimes(const PassRow& row) {
  const TimeInRange& range = row.details.range;
  EventTimes times;
  times.start = UnixSeconds(range.start.mjd, UtcRounding::kDownToSecond);
  times.end = std::max(UnixSeconds(range.end.mjd, UtcRounding::kUpToSecond), times.start + 1);
  return times;
}

// The calendar without events is its start and its end; the events stand between the two.
std::string PassIcsStart() {
  const Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
  icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  std::string text = ComponentText(calendar.get());
  if (text.size() >= kCalendarEnd.size()) text.resize(text.size() - kCalendarEnd.size());
  return text;
}

std::string PassIcsEvents(const std::vector<PassRow>& rows, std::int64_t stampSeconds) {
  std::string text;
  for (const PassRow& row : rows) {
    const Component event(PassEvent(row, stampSeconds));
    text += ComponentText(event.get());
  }
  return text;
}

std::string PassIcsEnd() { return std::string(kCalendarEnd); }

std::string PassIcsText(const std::vector<PassRow>& rows, std::int64_t stampSeconds) {
  return PassIcsStart() + PassIcsEvents(rows, stampSeconds) + PassIcsEnd();
}

}  // namespace velmora
