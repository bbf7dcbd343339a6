// Source trajectory import. A source is read up to its first carriage return; after its
// 100-character header every ":" opens a record, whose fields stand at fixed offsets from that
// colon, except the three numbers, which are found by their decimal points. The first two
// records must lie at most 11 seconds apart; the records are then written to conv.dat.
#include "track/trajectory_import.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_access.h"
#include "common/file_reading.h"
#include "common/number_text.h"
#include "time/calendar.h"
#include "time/month_names.h"
#include "track/field_values.h"
#include "track/track_file.h"
#include "track/track_point.h"
#include "track/track_time.h"

namespace velmora {

namespace {

// Positions are counted from 1, as in the description of the source layout.
using Position = std::size_t;

// Characters 1 to 100 may hold a header and are never examined.
constexpr Position kHeaderLength = 100;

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

constexpr double kMaxFirstStepDays = 11.0 / 86400.0;
// Small enough for the lines to stay in the processor's cache until write() copies them.
constexpr std::size_t kOutputBufferSize = std::size_t{512} << 10;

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

// Why a record could not be taken apart.
enum class RecordFault {
  kNone,
  kValueDoesNotFit,  // the record is kept with the fields set before the fault
  kNoDecimalPoint,   // the record has no position in the text and is dropped
};

struct RecordResult {
  RecordFault fault = RecordFault::kNone;
  const char* field = "";  // the field's name for the status box
};

// The two scan marks; they keep their values from one number and one record to the next.
struct ScanMarks {
  Position lastBlank = 0;
  Position lastPoint = 0;
};

// Visits the window of positions from `first` on: a blank moves the blank mark there, a "."
// moves the point mark there and ends the visit. False when the window holds no ".". The point
// is looked up first and the blank mark then set from the last blank visited before it.
bool FindDecimalPoint(std::string_view text, Position first, ScanMarks& marks) {
  const Position last = std::min<Position>(first + kNumberWindow - 1, text.size());
  if (first > last) return false;
  const char* const window = text.data() + (first - 1);
  const std::size_t size = last - first + 1;
  const auto* point = static_cast<const char*>(std::memchr(window, '.', size));
  const char* const visitedEnd = point != nullptr ? point : window + size;
  for (const char* p = visitedEnd; p != window;) {
    if (*--p == ' ') {
      marks.lastBlank = first + static_cast<Position>(p - window);
      break;
    }
  }
  if (point == nullptr) return false;
  marks.lastPoint = first + static_cast<Position>(point - window);
  return true;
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
bool ParsePlainNumber(std::string_view text, const ScanMarks& marks, double& value) {
  constexpr std::ptrdiff_t kMaxIntegerDigits = 8;
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4};
  static_assert(std::size(kPowersOfTen) == kNumberEndAfterPoint + 1);
  const Position spanEnd = marks.lastPoint + kNumberEndAfterPoint;
  if (spanEnd > text.size()) return false;
  const char* p = text.data() + marks.lastBlank;  // the position behind the blank mark
  const char* const point = text.data() + (marks.lastPoint - 1);
  const char* const end = text.data() + spanEnd;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  if (p >= point || point - p > kMaxIntegerDigits) return false;
  std::uint64_t digits = 0;
  for (; p != point; ++p) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) return false;
    digits = digits * 10 + digit;
  }
  int decimals = 0;
  for (++p; p != end; ++p, ++decimals) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) break;
    digits = digits * 10 + digit;
  }
  for (; p != end; ++p) {
    if (*p != ' ' && *p != '\n' && *p != '\t') return false;
  }
  if (digits == 0) {
    value = 0;
  } else {
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
  }
  return true;
}

RecordFault TakeNumber(std::string_view text, Position searchFrom, ScanMarks& marks,
                       double& result) {
  if (!FindDecimalPoint(text, searchFrom, marks)) return RecordFault::kNoDecimalPoint;
  double value = 0;
  if (!ParsePlainNumber(text, marks, value)) {
    value = ParseSpan(Span(text, marks.lastBlank + 1, marks.lastPoint + kNumberEndAfterPoint));
  }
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
bool TakePlainTimeStamp(std::string_view text, Position colon, TrackPoint& point) {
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
  point.Second = static_cast<float>(static_cast<double>(second * 1000 + millisecond) / 1000.0);
  point.Year = static_cast<std::int16_t>(year);
  point.Month = MonthNumber(std::string_view(c - kMonthFirstBack, 3));
  point.Day = static_cast<std::int16_t>(day);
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
    return doesNotFit("час");
  }
  if (!ToInt16(ParseNumber(Span(text, colon + kMinuteFirst, colon + kMinuteLast)), point.Minute)) {
    return doesNotFit("минуты");
  }
  if (!ToSingle(ParseNumber(Span(text, colon + kSecondFirst, colon + kSecondLast)), point.Second)) {
    return doesNotFit("секунды");
  }
  if (!ToInt16(ParseNumber(Span(text, colon - kYearFirstBack, colon - kYearLastBack)),
               point.Year)) {
    return doesNotFit("год");
  }
  point.Month = MonthNumber(Span(text, colon - kMonthFirstBack, colon - kMonthLastBack));
  // A day below 10 may be written as a blank and a digit; a line feed before a single digit is
  // ignored by ParseNumber.
  const Position dayFirst =
      text[colon - kDayTensBack - 1] == ' ' ? colon - kDayUnitsBack : colon - kDayTensBack;
  if (!ToInt16(ParseNumber(Span(text, dayFirst, colon - kDayUnitsBack)), point.Day)) {
    return doesNotFit("день");
  }
  return {};
}

// Sets the fields of the record whose first colon stands at `colon`, in the order the source
// is read; a field that fails leaves it and the fields after it at 0.
RecordResult TakeRecord(std::string_view text, Position colon, ScanMarks& marks,
                        TrackPoint& point) {
  if (!TakePlainTimeStamp(text, colon, point)) {
    const RecordResult timeStamp = TakeTimeStamp(text, colon, point);
    if (timeStamp.fault != RecordFault::kNone) return timeStamp;
  }

  struct NumberField {
    double TrackPoint::*member;
    const char* name;
  };
  // The source gives the latitude first.
  static constexpr NumberField kNumbers[] = {{&TrackPoint::Lat, "широта"},
                                             {&TrackPoint::Lon, "долгота"},
                                             {&TrackPoint::Aux, "третье число"}};
  Position searchFrom = colon + kFirstNumberSearch;
  for (const NumberField& number : kNumbers) {
    const RecordFault fault = TakeNumber(text, searchFrom, marks, point.*number.member);
    if (fault != RecordFault::kNone) return {fault, number.name};
    searchFrom = marks.lastPoint + kNextNumberSearch;
  }
  return {};
}

// How the scan ended.
struct ScanResult {
  bool stepTooLarge = false;
  RecordResult stop;          // why the scan stopped early, if it did
  std::size_t stoppedAt = 0;  // the number of the record it stopped at
};

// A record takes at least this many characters: its time stamp and three numbers of three
// decimals, each after a blank. Text full of colons therefore never asks for more points than
// the records it could hold.
constexpr std::size_t kShortestRecordLength = 32;

// Two colons per record; reserving for that keeps the table from doubling while it grows. The
// colons are counted a block at a time into a narrow counter, which the compiler vectorizes.
std::size_t EstimateRecordCount(std::string_view text) {
  if (text.size() <= kHeaderLength) return 0;
  constexpr std::size_t kBlock = 4096;
  std::size_t colons = 0;
  for (std::size_t at = kHeaderLength; at < text.size(); at += kBlock) {
    const char* const block = text.data() + at;
    const std::size_t size = std::min(kBlock, text.size() - at);
    std::uint32_t inBlock = 0;
    for (std::size_t i = 0; i < size; ++i) inBlock += block[i] == ':' ? 1 : 0;
    colons += inBlock;
  }
  return std::min(colons / 2, text.size() / kShortestRecordLength) + 1;
}

ScanResult ScanRecords(std::string_view text, std::vector<TrackPoint>& points, JobHost& host) {
  points.reserve(EstimateRecordCount(text));
  ScanResult result;
  ScanMarks marks;
  const Position length = text.size();
  Position position = kHeaderLength;  // the last position looked at
  while (position < length) {
    const void* hit = std::memchr(text.data() + position, ':', length - position);
    if (hit == nullptr) break;
    const Position colon = static_cast<Position>(static_cast<const char*>(hit) - text.data()) + 1;
    points.emplace_back();
    const RecordResult record = TakeRecord(text, colon, marks, points.back());
    if (record.fault != RecordFault::kNone) {
      result.stop = record;
      result.stoppedAt = points.size();
      if (record.fault == RecordFault::kNoDecimalPoint) points.pop_back();
      break;
    }
    // The search for the next colon goes on behind the last number, past the second colon.
    position = marks.lastPoint + 1;
    if (points.size() % kEventInterval == 0) {
      const double percent = static_cast<double>(position) / static_cast<double>(length) * 100.0;
      host.ShowStatus("Чтение файла: " + FormatNumber(percent, "0.0") + "%", true);
      host.ProcessPendingEvents();
    }
    if (points.size() == 2 &&
        TrackPointMjd(points[1]) - TrackPointMjd(points[0]) > kMaxFirstStepDays) {
      result.stepTooLarge = true;
      break;
    }
  }
  return result;
}

// Writes the points in the conv.dat layout; conv.dat is replaced only when all of it is on disk.
bool WriteTrackFile(const ProgramFolder& folder, const std::vector<TrackPoint>& points,
                    JobHost& host, std::string& error) {
  FileWriter writer(folder.File(kTrackFileName), folder.Files());
  if (!writer.Open()) {
    error = writer.Error();
    return false;
  }
  const auto buffer = std::make_unique_for_overwrite<char[]>(kOutputBufferSize);
  char* const begin = buffer.get();
  const char* const flushFrom = begin + kOutputBufferSize - kMaxTrackLineLength;
  char* out = begin;
  const auto flush = [&] {
    const bool written =
        writer.Write(std::string_view(begin, static_cast<std::size_t>(out - begin)));
    out = begin;
    return written;
  };
  for (std::size_t index = 0; index < points.size(); ++index) {
    out = AppendTrackLine(out, points[index]);
    if (out > flushFrom && !flush()) {
      error = writer.Error();
      return false;
    }
    if ((index + 1) % kEventInterval == 0) host.ProcessPendingEvents();
  }
  if (!flush() || !writer.Commit()) {
    error = writer.Error();
    return false;
  }
  return true;
}

std::string EarlyStopMessage(const ScanResult& scan) {
  const std::string where =
      "Чтение прервано на записи" + NumberText(static_cast<int>(scan.stoppedAt)) + ": ";
  if (scan.stop.fault == RecordFault::kNoDecimalPoint) {
    return where + "нет десятичной точки в поле «" + scan.stop.field + "»";
  }
  return where + "значение не помещается в поле «" + scan.stop.field + "»";
}

}  // namespace

void ConvertTrajectory(const std::string& sourcePath, const ProgramFolder& folder, JobHost& host) {
  host.ShowStatus("Чтение файла " + sourcePath, true);
  host.ProcessPendingEvents();

  FileText source;
  std::string readError;
  if (!source.Open(sourcePath, '\r', readError)) {
    host.ShowStatus("Не удалось прочитать файл " + sourcePath + ": " + readError, true);
    return;
  }

  std::vector<TrackPoint> points;
  const ScanResult scan = ScanRecords(source.Text(), points, host);
  source.Release();  // the text is no longer needed while the file is written
  if (scan.stepTooLarge) {
    host.ShowStatus("Файл траектории не с 10-сек. шагом. Поменяйте файл.", true);
    return;
  }
  if (points.empty()) {
    host.ShowStatus("Проблемы с файлом", true);
    return;
  }

  host.ShowStatus("Запись файла в нормальный вид", true);
  host.ProcessPendingEvents();
  std::string writeError;
  if (!WriteTrackFile(folder, points, host, writeError)) {
    host.ShowStatus("Не удалось записать файл conv.dat: " + writeError, false);
    return;
  }
  host.ShowStatus("Количество записей=" + NumberText(static_cast<int>(points.size())), false);
  host.ShowStatus("Файл conv.dat записан", false);
  // A track cut short must not pass for a whole one.
  if (scan.stop.fault != RecordFault::kNone) host.ShowStatus(EarlyStopMessage(scan), false);
}

}  // namespace velmora
