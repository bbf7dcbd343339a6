// The records of a source ground-track text: the time stamp at fixed offsets from the record's
// first colon, the three numbers found by their decimal points, each read on a quick way for
// the usual text and field by field through ParseNumber otherwise.
#include "track/source_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/number_text.h"
#include "common/plain_decimal.h"
#include "common/translation.h"
#include "time/month_names.h"
#include "track/field_values.h"

namespace velmora {

namespace {

using ScanMarks = SourceScanMarks;

// Positions are counted from 1, as in the description of the source layout.
using Position = std::size_t;

// Offsets of the time stamp's fields from the record's first colon.
constexpr Position kDayTensBack = 14;     // c-14: tens of the day, or a blank
constexpr Position kDayUnitsBack = 13;    // c-13
constexpr Position kMonthFirstBack = 11;  // c-11 to c-9: "Jan" to "Dec"
constexpr Position kMonthLastBack = 9;
constexpr Position kYearFirstBack = 7;  // c-7 to c-4
constexpr Position kYearLastBack = 4;
constexpr Position kHourFirstBack = 2;  // c-2 to c-1
constexpr Position kHourLastBack = 1;
constexpr Position kMinuteFirst = 1;  // c+1 to c+2
constexpr Position kMinuteLast = 2;
constexpr Position kSecondFirst = 4;  // c+4 to c+9, such as 05.000
constexpr Position kSecondLast = 9;
// The decimal point of the first number is looked for from c+8 on, that of each later number
// from two places behind the point before, each within 30 positions.
constexpr Position kFirstNumberSearch = 8;
constexpr Position kNextNumberSearch = 2;
constexpr Position kNumberWindow = 30;
// A number is cut at the fourth character behind its point: the blank after three decimals, or
// a fourth decimal; further decimals are cut off, not rounded.
constexpr Position kNumberEndAfterPoint = 4;

// The text at positions first to last, both included, clipped to the end of the text; empty
// when it starts past the end.
std::string_view Span(std::string_view text, Position first, Position last) {
  if (first == 0) first = 1;
  if (first > text.size() || first > last) return {};
  last = std::min<Position>(last, text.size());
  return text.substr(first - 1, last - first + 1);
}

using track_fields::ToInt16;
using track_fields::ToSingle;

// Visits the window of positions from `first` on: a blank moves the blank mark there, a "."
// moves the point mark there and ends the visit. False when the window holds no ".". The point
// usually stands a few places on, so one pass over the characters beats a library search.
bool FindDecimalPoint(std::string_view text, Position first, ScanMarks& marks) {
  const Position last = std::min<Position>(first + kNumberWindow - 1, text.size());
  if (first > last) return false;
  const char* const window = text.data() + (first - 1);
  const char* const end = window + (last - first + 1);
  const char* blank = nullptr;
  for (const char* p = window; p != end; ++p) {
    if (*p == '.') {
      if (blank != nullptr) marks.lastBlank = first + static_cast<Position>(blank - window);
      marks.lastPoint = first + static_cast<Position>(p - window);
      return true;
    }
    if (*p == ' ') blank = p;
  }
  if (blank != nullptr) marks.lastBlank = first + static_cast<Position>(blank - window);
  return false;
}

// ParseNumber of the span. The blanks, tabs and line feeds it ignores are cut off the end first:
// the value is the same, and the plain number left takes ParseNumber's quick path.
double ParseSpan(std::string_view span) {
  while (!span.empty() && (span.back() == ' ' || span.back() == '\n' || span.back() == '\t')) {
    span.remove_suffix(1);
  }
  return ParseNumber(span);
}

// The usual number: after an optional sign, digits from behind the blank mark to the point, then
// decimals up to the end of the span, and at most blanks behind them. Its value is taken here
// exactly as ParseNumber gives it: the digits as one whole number (fewer than 13 of them, so it
// is exact), divided once by the power of ten of the decimals; a zero is +0. False, with nothing
// set, when the span holds anything else or runs past the end of the text.
bool ParsePlainNumber(std::string_view text, const ScanMarks& marks, PlainDecimal& number) {
  constexpr int kMaxIntegerDigits = 8;
  const Position spanEnd = marks.lastPoint + kNumberEndAfterPoint;
  if (spanEnd > text.size()) return false;
  const char* const start = text.data() + marks.lastBlank;  // the position behind the blank mark
  const char* const point = text.data() + (marks.lastPoint - 1);
  const char* const end = text.data() + spanEnd;
  if (start >= point) return false;
  const char* p = ReadPlainDecimal(start, end, number);
  if (start + (number.sign ? 1 : 0) + number.wholeDigits != point || number.wholeDigits == 0 ||
      number.wholeDigits > kMaxIntegerDigits) {
    return false;
  }
  for (; p != end; ++p) {
    if (*p != ' ' && *p != '\n' && *p != '\t') return false;
  }
  return true;
}

// Takes the number whose point is looked for from `searchFrom` on; `plain` is left false, or
// set to the number, when it is read on the quick way.
RecordFault TakeNumber(std::string_view text, Position searchFrom, ScanMarks& marks, double& result,
                       PlainDecimal& number, bool quickWays, bool& plain) {
  if (!FindDecimalPoint(text, searchFrom, marks)) return RecordFault::kNoDecimalPoint;
  // The value of a plain number is left to its record: a usual record needs none.
  plain = quickWays && ParsePlainNumber(text, marks, number);
  if (plain) return RecordFault::kNone;
  const double value =
      ParseSpan(Span(text, marks.lastBlank + 1, marks.lastPoint + kNumberEndAfterPoint));
  if (!std::isfinite(value)) return RecordFault::kValueDoesNotFit;
  result = value;
  return RecordFault::kNone;
}

// The value of `count` plain digits at p; false when one of them is no digit.
bool DigitsAt(const char* p, int count, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(p[i])) - '0';
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  return true;
}

// The usual time stamp, its numbers all plain digits ("15 Jun 2012 08:20:05.000"), taken in one
// go: the same values as field by field, none of which can then fail to fit. False, with nothing
// set, for any other time stamp.
bool TakePlainTimeStamp(std::string_view text, Position colon, TrackPoint& point,
                        PlainTrackFields& fields) {
  constexpr Position kSecondPoint = kSecondFirst + 2;
  if (colon + kSecondLast > text.size()) return false;
  const char* const c = text.data() + (colon - 1);
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  std::uint32_t second = 0;
  std::uint32_t millisecond = 0;
  std::uint32_t year = 0;
  std::uint32_t day = 0;
  const bool singleDigitDay = c[-static_cast<std::ptrdiff_t>(kDayTensBack)] == ' ';
  const bool plain =
      DigitsAt(c - kHourFirstBack, 2, hour) && DigitsAt(c + kMinuteFirst, 2, minute) &&
      DigitsAt(c + kSecondFirst, 2, second) && c[kSecondPoint] == '.' &&
      DigitsAt(c + kSecondPoint + 1, 3, millisecond) && DigitsAt(c - kYearFirstBack, 4, year) &&
      (singleDigitDay ? DigitsAt(c - kDayUnitsBack, 1, day) : DigitsAt(c - kDayTensBack, 2, day));
  if (!plain) return false;
  point.Hour = static_cast<std::int16_t>(hour);
  point.Minute = static_cast<std::int16_t>(minute);
  point.Year = static_cast<std::int16_t>(year);
  point.Month = MonthNumber(std::string_view(c - kMonthFirstBack, 3));
  point.Day = static_cast<std::int16_t>(day);
  fields.day = day;
  fields.month = static_cast<std::uint32_t>(point.Month);
  fields.year = year;
  fields.hour = hour;
  fields.minute = minute;
  fields.milliseconds = second * 1000 + millisecond;
  return true;
}

// Sets the time stamp's fields of the record whose first colon stands at `colon` one by one, in
// the order the source is read; a field that fails leaves it and the fields after it at 0. This
// is the way for any time stamp that TakePlainTimeStamp does not take in one go.
RecordResult TakeTimeStamp(std::string_view text, Position colon, TrackPoint& point) {
  const auto doesNotFit = [](const char* field) {
    return RecordResult{RecordFault::kValueDoesNotFit, field};
  };
  if (!ToInt16(ParseNumber(Span(text, colon - kHourFirstBack, colon - kHourLastBack)),
               point.Hour)) {
    return doesNotFit(TrMark("час"));
  }
  if (!ToInt16(ParseNumber(Span(text, colon + kMinuteFirst, colon + kMinuteLast)), point.Minute)) {
    return doesNotFit(TrMark("минуты"));
  }
  if (!ToSingle(ParseNumber(Span(text, colon + kSecondFirst, colon + kSecondLast)), point.Second)) {
    return doesNotFit(TrMark("секунды"));
  }
  if (!ToInt16(ParseNumber(Span(text, colon - kYearFirstBack, colon - kYearLastBack)),
               point.Year)) {
    return doesNotFit(TrMark("год"));
  }
  point.Month = MonthNumber(Span(text, colon - kMonthFirstBack, colon - kMonthLastBack));
  // A day below 10 may be written as a blank and a digit; a line feed before a single digit is
  // ignored by ParseNumber.
  const Position dayFirst =
      text[colon - kDayTensBack - 1] == ' ' ? colon - kDayUnitsBack : colon - kDayTensBack;
  if (!ToInt16(ParseNumber(Span(text, dayFirst, colon - kDayUnitsBack)), point.Day)) {
    return doesNotFit(TrMark("день"));
  }
  return {};
}

// Sets the fields of the record whose first colon stands at `colon`, in the order the source
// is read; a field that fails leaves it and the fields after it at 0.
RecordResult TakeRecord(std::string_view text, Position colon, ScanMarks& marks, TrackPoint& point,
                        PlainTrackFields& fields, bool quickWays, bool& plain) {
  const bool plainStamp = quickWays && TakePlainTimeStamp(text, colon, point, fields);
  if (!plainStamp) {
    const RecordResult timeStamp = TakeTimeStamp(text, colon, point);
    if (timeStamp.fault != RecordFault::kNone) {
      plain = false;
      return timeStamp;
    }
  }

  struct NumberField {
    double TrackPoint::*member;
    PlainDecimal PlainTrackFields::*plain;
    const char* name;
  };
  // The source gives the latitude first.
  static constexpr NumberField kNumbers[] = {
      {&TrackPoint::Lat, &PlainTrackFields::lat, TrMark("широта")},
      {&TrackPoint::Lon, &PlainTrackFields::lon, TrMark("долгота")},
      {&TrackPoint::Aux, &PlainTrackFields::aux, TrMark("третье число")}};
  bool plainNumbers[std::size(kNumbers)] = {};
  // A record that is not wholly plain gets the values of its plain fields taken so far.
  const auto valuesOfPlainFields = [&] {
    if (plainStamp) point.Second = PlainSecond(fields.milliseconds);
    for (std::size_t k = 0; k < std::size(kNumbers); ++k) {
      if (plainNumbers[k]) point.*kNumbers[k].member = (fields.*kNumbers[k].plain).Value();
    }
  };
  Position searchFrom = colon + kFirstNumberSearch;
  plain = plainStamp;
  for (std::size_t k = 0; k < std::size(kNumbers); ++k) {
    const NumberField& number = kNumbers[k];
    const RecordFault fault = TakeNumber(text, searchFrom, marks, point.*number.member,
                                         fields.*number.plain, quickWays, plainNumbers[k]);
    plain = plain && plainNumbers[k];
    if (fault != RecordFault::kNone) {
      plain = false;
      valuesOfPlainFields();
      return {fault, number.name};
    }
    searchFrom = marks.lastPoint + kNextNumberSearch;
  }
  if (!plain) valuesOfPlainFields();
  return {};
}

}  // namespace

bool SourceRecordScanner::Next(TrackPoint& point, RecordResult& result) {
  const std::size_t length = text_.size();
  if (position_ >= length) return false;
  const void* hit = std::memchr(text_.data() + position_, ':', length - position_);
  if (hit == nullptr) return false;
  const std::size_t colon =
      static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) + 1;
  result = TakeRecord(text_, colon, marks_, point, plainFields_, quickWays_, plain_);
  plain_ = plain_ && result.fault == RecordFault::kNone;
  // The search for the next colon goes on behind the last number, past the second colon.
  if (result.fault == RecordFault::kNone) position_ = marks_.lastPoint + 1;
  return true;
}

}  // namespace velmora
