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

// Makes a text value hold no control byte: the stations file refuses names that hold one, and
// this keeps any other way in shut. Line feeds of a description are written escaped by libical.
void ShutControlBytes(std::string& text, bool lineFeeds) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte == 0x7F) && !(lineFeeds && c == '\n')) c = '?';
  }
}

// Appends the lines libical writes for a property, folded and ending in CR LF.
void AppendPropertyText(icalproperty* property, std::string& text) {
  char* written = icalproperty_as_ical_string_r(property);
  if (written == nullptr) return;
  text += written;
  std::free(written);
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
void AppendSummary(const PassRow& row, std::string& text) {
  const std::string distance = DistanceText(*row.pass);
  text += row.station->name.empty() ? std::string_view("Velmora") : row.station->name;
  text += ": ";
  if (row.elements != nullptr) {
    const std::string& name = row.elements->satellite;
    const std::string satellite = name.empty() ? std::to_string(row.elements->catalogNumber) : name;
    text += row.details.sunElevation
                ? FillIn(Tr("прохождение спутника {satellite}, r={km} км, {sun}"),
                         {{"satellite", satellite},
                          {"km", distance},
                          {"sun", SunClassText(row.details.sunClass)}})
                : FillIn(Tr("прохождение спутника {satellite}, r={km} км"),
                         {{"satellite", satellite}, {"km", distance}});
  } else {
    text += row.details.sunElevation
                ? FillIn(Tr("прохождение спутника, r={km} км, {sun}"),
                         {{"km", distance}, {"sun", SunClassText(row.details.sunClass)}})
                : FillIn(Tr("прохождение спутника, r={km} км"), {{"km", distance}});
  }
}

void AppendDetailLines(const std::vector<PassDetailLine>& lines, std::string& text) {
  for (const PassDetailLine& line : lines) {
    text += '\n';
    text += line.label;
    text += ": ";
    text += line.value;
  }
}

// `closestTime` is the ISO text of the closest approach.
void AppendDescription(const PassRow& row, const std::string& closestTime, std::string& text) {
  text += FillIn(
      Tr("Прохождение {number}: {line}\nНаибольшее сближение {time}, строка conv.dat {index}"),
      {{"number", std::to_string(row.pass->number)},
       {"line", row.pass->line},
       {"time", closestTime},
       {"index", std::to_string(row.pass->trackIndex)}});
  AppendDetailLines(PassDetailLines(row.details), text);
  if (row.elements != nullptr) {
    AppendDetailLines(ElementsAgeLines(*row.elements, TrackPointMjd(row.Closest())), text);
  }
}

// After the time, whose text has a fixed length: "+" and the catalogue number for a track computed
// from elements, so that the passes of many satellites never share a UID; then "/" before a
// station's name, "_" before the coordinates of one without.
std::string EventUid(const PassRow& row, const std::string& closestTime) {
  const StationPasses& station = *row.station;
  std::string uid = closestTime;
  if (row.elements != nullptr) uid.append("+").append(std::to_string(row.elements->catalogNumber));
  if (!station.name.empty()) {
    uid += '/';
    uid += station.name;
    uid += kUidDomain;
    ShutControlBytes(uid, false);
    return uid;
  }
  uid += '_';
  uid += CoordinateText(station.station.latitude);
  uid += '_';
  uid += CoordinateText(station.station.longitude);
  uid += kUidDomain;
  return uid;
}

}  // namespace

void IcsPropertyFree::operator()(icalproperty* property) const { icalproperty_free(property); }

std::string PassEventUid(const PassRow& row) { return EventUid(row, ClosestTimeText(row)); }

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

std::string PassIcsEnd() { return std::string(kCalendarEnd); }

// The properties that change from pass to pass are made once and given each pass's values; the
// lines that are the same in every event (its first and last, DTSTAMP and TRANSP) are written by
// libical once. An event is written as libical writes a component: its first line, each of its
// properties in order, its last line.
PassIcsWriter::PassIcsWriter(std::int64_t stampSeconds)
    : uid_(icalproperty_new_uid("")),
      start_(icalproperty_new_dtstart(UtcTime(0))),
      end_(icalproperty_new_dtend(UtcTime(0))),
      summary_(icalproperty_new_summary("")),
      description_(icalproperty_new_description("")) {
  const Component empty(icalcomponent_new(ICAL_VEVENT_COMPONENT));
  const std::string frame = ComponentText(empty.get());  // "BEGIN:VEVENT\r\nEND:VEVENT\r\n"
  const std::size_t firstEnd = frame.find('\n') + 1;
  eventBegin_ = frame.substr(0, firstEnd);
  eventEnd_ = frame.substr(firstEnd);
  const IcsProperty stamp(icalproperty_new_dtstamp(UtcTime(stampSeconds)));
  AppendPropertyText(stamp.get(), stampLine_);
  const IcsProperty transparent(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  AppendPropertyText(transparent.get(), transparentLine_);
}

const std::string& PassIcsWriter::Events(const std::vector<PassRow>& rows) {
  text_.clear();
  for (const PassRow& row : rows) {
    const EventTimes times = PassEventTimes(row);
    const std::string closestTime = ClosestTimeText(row);
    icalproperty_set_uid(uid_.get(), EventUid(row, closestTime).c_str());
    icalproperty_set_dtstart(start_.get(), UtcTime(times.start));
    icalproperty_set_dtend(end_.get(), UtcTime(times.end));
    value_.clear();
    AppendSummary(row, value_);
    ShutControlBytes(value_, false);
    icalproperty_set_summary(summary_.get(), value_.c_str());
    value_.clear();
    AppendDescription(row, closestTime, value_);
    ShutControlBytes(value_, true);
    icalproperty_set_description(description_.get(), value_.c_str());
    text_ += eventBegin_;
    AppendPropertyText(uid_.get(), text_);
    text_ += stampLine_;
    AppendPropertyText(start_.get(), text_);
    AppendPropertyText(end_.get(), text_);
    AppendPropertyText(summary_.get(), text_);
    AppendPropertyText(description_.get(), text_);
    text_ += transparentLine_;
    text_ += eventEnd_;
  }
  return text_;
}

std::string PassIcsText(const std::vector<PassRow>& rows, std::int64_t stampSeconds) {
  PassIcsWriter writer(stampSeconds);
  return PassIcsStart() + writer.Events(rows) + PassIcsEnd();
}

}  // namespace velmora
