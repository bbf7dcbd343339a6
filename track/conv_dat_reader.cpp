// The reader of conv.dat. The numbers the import writes ("2012", "-170.0000") are read exactly by
// the plain decimal reader; any other form goes to the general token reader.
#include "track/conv_dat_reader.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "common/job_host.h"
#include "common/number_text.h"
#include "common/plain_decimal.h"
#include "common/translation.h"
#include "track/conv_dat_layout.h"
#include "track/field_values.h"
#include "track/written_line.h"

namespace velmora {

namespace {

using track_fields::ToInt16;
using track_fields::ToSingle;

constexpr std::size_t kNumbersPerPoint = 9;
// How much of a faulty number the message shows.
constexpr std::size_t kShownLength = 40;

// What a byte is to the reader: part of a number, or a separator of some kind.
enum ByteKind : unsigned char { kNumberByte, kBlank, kComma, kLineFeed, kCarriageReturn };

constexpr std::array<unsigned char, 256> MakeByteKinds() {
  std::array<unsigned char, 256> kinds{};
  kinds[' '] = kBlank;
  kinds['\t'] = kBlank;
  kinds[','] = kComma;
  kinds['\n'] = kLineFeed;
  kinds['\r'] = kCarriageReturn;
  return kinds;
}
constexpr std::array<unsigned char, 256> kByteKinds = MakeByteKinds();

ByteKind KindOf(char ch) {
  return static_cast<ByteKind>(kByteKinds[static_cast<unsigned char>(ch)]);
}

// The fields in the order of a line: five 16-bit ones, the second, three doubles.
constexpr std::array<std::int16_t TrackPoint::*, 5> kWholeFields = {
    &TrackPoint::Day, &TrackPoint::Month, &TrackPoint::Year, &TrackPoint::Hour,
    &TrackPoint::Minute};
constexpr std::array<double TrackPoint::*, 3> kDoubleFields = {&TrackPoint::Lon, &TrackPoint::Lat,
                                                               &TrackPoint::Aux};
constexpr const char* kFieldNames[kNumbersPerPoint] = {
    TrMark("день"),    TrMark("месяц"),  TrMark("год"),
    TrMark("час"),     TrMark("минута"), TrMark("секунда"),
    TrMark("долгота"), TrMark("широта"), TrMark("дополнительное значение")};

// Reads a plain number (an optional sign, digits, optionally "." and digits) at p, before `end`,
// leaving p behind its digits; a separator must follow the number. False when the number has
// another form or too many digits to be read exactly here; the general reader then takes it.
bool ReadPlainNumber(const char*& p, const char* end, PlainDecimal& number) {
  p = ReadPlainDecimal(p, end, number);
  return number.wholeDigits > 0 && !(number.point && number.decimals == 0) && p != end &&
         KindOf(*p) != kNumberByte && number.Exact();
}

// Skips a run of blanks, eight at a time where it can: the column layout pads every field with
// them.
const char* SkipBlanks(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t differing = word ^ kEightBlanks;
      if (differing != 0) return p + std::countr_zero(differing) / 8;
      p += 8;
    }
  }
  while (p < end && *p == ' ') ++p;
  return p;
}

// The zoned lines of the import are read eight bytes at a time. A line is taken that way only
// when this many bytes lie before the end of the chunk: more than the nine zones and the words
// read behind the last of them.
constexpr std::ptrdiff_t kZonedLineReach = 256;
constexpr int kWordBytes = 8;
using written_line_detail::kEveryByte;
using written_line_detail::WordAt;

// A plain number at p, read eight bytes at a time and followed by a separator; p is left at the
// separator. False for any other text, with p unchanged.
bool ReadPlainWord(const char*& p, PlainDecimal& number) {
  const char* const end = ReadPlainDecimalWord(p, number);
  if (end == nullptr || KindOf(*end) == kNumberByte) return false;
  p = end;
  return true;
}

// The blanks at p, if fewer than 16 of them, and where they end.
const char* SkipFewBlanks(const char* p) {
  constexpr std::uint64_t kEightBlanks = ' ' * kEveryByte;
  const std::uint64_t first = WordAt(p) ^ kEightBlanks;
  if (first != 0) return p + std::countr_zero(first) / 8;
  const std::uint64_t second = WordAt(p + kWordBytes) ^ kEightBlanks;
  if (second != 0) return p + kWordBytes + std::countr_zero(second) / 8;
  return nullptr;
}

// The number as the status box can show it: printable ASCII only, cut when long.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char ch : text.substr(0, kShownLength)) shown += (ch >= ' ' && ch <= '~') ? ch : '?';
  if (text.size() > kShownLength) shown += "…";
  return shown;
}

std::string NotANumber(std::string_view text) {
  return FillIn(Tr("не число «{text}»"), {{"text", Shown(text)}});
}

}  // namespace

bool ConvDatReader::Read(char* data, std::size_t size, bool atEnd, std::size_t& carried) {
  const char* limit = data + size;
  if (atEnd) {
    data[size] = ' ';  // ends the last number
  } else {
    while (limit > data && KindOf(limit[-1]) == kNumberByte) --limit;
  }
  carried = static_cast<std::size_t>(data + size - limit);
  writtenLine_ = nullptr;  // the bytes of the chunk before are gone
  chunkEnd_ = data + size + kSlack;
  // Every number that starts before `limit` now ends at a separator before it, or at the blank
  // behind the data, so the scans of a number need no bound of their own.
  const char* p = data;
  while (true) {
    p = SkipSeparators(p, limit);
    if (p == nullptr) return false;
    if (p == limit) break;
    if (numbersInPoint_ == 0 && limit - p >= kZonedLineReach && ReadZonedLine(p)) continue;
    if (!ReadNumber(p)) return false;
  }
  if (carried > kMaxNumberLength) return Fail(line_, NotANumber({limit, carried}));
  return true;
}

bool ConvDatReader::Finish() {
  if (numbersInPoint_ == 0) return true;
  return Fail(pointLine_, FillIn(Tr("последняя запись неполная (чисел: {count} из 9)"),
                                 {{"count", std::to_string(numbersInPoint_)}}));
}

// Gives the first byte of the next number, or `end`; nullptr at an empty field.
const char* ConvDatReader::SkipSeparators(const char* p, const char* end) {
  while (p < end) {
    const char ch = *p;
    if (ch == ' ') {
      p = SkipBlanks(p + 1, end);
      afterCarriageReturn_ = false;
      continue;
    }
    const ByteKind kind = KindOf(ch);
    if (kind == kNumberByte) {
      afterCarriageReturn_ = false;
      return p;
    }
    if (kind == kLineFeed) {
      if (!afterCarriageReturn_) ++line_;  // CR LF ends one line
      afterCarriageReturn_ = false;
    } else if (kind == kCarriageReturn) {
      ++line_;
      afterCarriageReturn_ = true;
    } else {
      // A comma with no number since the last comma or the start of the file follows an empty
      // field.
      if (kind == kComma) {
        if (fieldAwaited_) {
          Fail(line_, Tr("пустое поле перед запятой"));
          return nullptr;
        }
        fieldAwaited_ = true;
      }
      afterCarriageReturn_ = false;
    }
    ++p;
  }
  return p;
}

// Reads the number at p into the point, leaving p behind it.
bool ConvDatReader::ReadNumber(const char*& p) {
  if (point_ == nullptr) {
    writtenLine_ = nullptr;  // the point before this one is not that of the line
    // The point is built in place behind the complete points of the table.
    point_ = &table_.Points().emplace_back();
    pointLine_ = line_;
  }
  fieldAwaited_ = false;
  const char* const start = p;
  PlainDecimal number;
  if (ReadPlainNumber(p, chunkEnd_, number)) {
    // The usual whole number of a 16-bit field goes in without a detour through a double.
    if (numbersInPoint_ < kWholeFields.size() && number.decimals == 0 && number.digits <= 32767) {
      const auto magnitude = static_cast<std::int16_t>(number.digits);
      point_->*kWholeFields[numbersInPoint_] =
          number.negative ? static_cast<std::int16_t>(-magnitude) : magnitude;
      return Advance();
    }
    return Store(number.SignedZeroValue(), {start, static_cast<std::size_t>(p - start)});
  }
  while (KindOf(*p) == kNumberByte) ++p;
  const std::string_view text(start, static_cast<std::size_t>(p - start));
  double value = 0;
  if (text.size() > kMaxNumberLength || !ParseNumberToken(text, value)) {
    return Fail(line_, NotANumber(text));
  }
  return Store(value, text);
}

// The usual line of the import: nine plain numbers, each at the start of its 14-column zone and
// followed by blanks up to the next one, read in one go into a new point, with the values and
// the state the number-by-number way gives. The line exactly as the import writes it is read at
// fixed offsets first. The zones fix where each number starts, so the nine
// are taken apart independently of one another rather than one after the other. A line ending
// with CR LF is passed over. False, with nothing read, for any other line, which is then read
// number by number.
bool ConvDatReader::ReadZonedLine(const char*& p) {
  if constexpr (std::endian::native != std::endian::little) return false;
  // The point is filled in place: one built aside and copied in would be loaded in wider words
  // than it was stored in, which stalls.
  TrackPoints& points = table_.Points();
  const char* const previous = writtenLine_;
  writtenLine_ = nullptr;
  TrackPoint& point = points.emplace_back();
  const TrackPoint* const previousPoint =
      previous != nullptr ? &points[points.size() - 2] : nullptr;
  if (const char* const lineEnd = ReadWrittenLine(p, point, previous, previousPoint)) {
    writtenLine_ = p;
    ++line_;
    return TakeZonedLine(p, lineEnd);
  }
  const auto refuse = [&points] {
    points.pop_back();
    return false;
  };
  const char* end = p;
  for (std::size_t field = 0; field < kNumbersPerPoint; ++field) {
    const char* const start = p + field * kTrackZoneWidth;
    end = start;
    PlainDecimal number;
    if (!ReadPlainWord(end, number)) return refuse();
    if (field + 1 < kNumbersPerPoint &&
        (end - start >= kTrackZoneWidth || SkipFewBlanks(end) != start + kTrackZoneWidth)) {
      return refuse();
    }
    if (field < kWholeFields.size()) {
      if (number.decimals != 0 || number.digits > 32767) return refuse();
      const auto magnitude = static_cast<std::int16_t>(number.digits);
      point.*kWholeFields[field] =
          number.negative ? static_cast<std::int16_t>(-magnitude) : magnitude;
    } else if (field == kWholeFields.size()) {
      point.Second = static_cast<float>(number.SignedZeroValue());
    } else {
      point.*kDoubleFields[field - kWholeFields.size() - 1] = number.SignedZeroValue();
    }
  }
  if (end[0] == '\r' && end[1] == '\n') {
    end += 2;
    ++line_;
  }
  return TakeZonedLine(p, end);
}

// The point of a zoned line that ends at `end` is complete.
bool ConvDatReader::TakeZonedLine(const char*& p, const char* end) {
  p = end;
  afterCarriageReturn_ = false;
  fieldAwaited_ = false;
  if (table_.TrackCount() % kEventInterval == 0) host_.ProcessPendingEvents();
  return true;
}

bool ConvDatReader::Store(double value, std::string_view text) {
  bool fits = true;
  if (numbersInPoint_ < kWholeFields.size()) {
    fits = ToInt16(value, point_->*kWholeFields[numbersInPoint_]);
  } else if (numbersInPoint_ == kWholeFields.size()) {
    fits = ToSingle(value, point_->Second);
  } else {
    point_->*kDoubleFields[numbersInPoint_ - kWholeFields.size() - 1] = value;
  }
  if (!fits) {
    return Fail(line_,
                FillIn(Tr("значение «{text}» не помещается в поле «{field}»"),
                       {{"text", Shown(text)}, {"field", Tr(kFieldNames[numbersInPoint_])}}));
  }
  return Advance();
}

// One more number of the point is in; a complete point goes into the table.
bool ConvDatReader::Advance() {
  if (++numbersInPoint_ < kNumbersPerPoint) return true;
  numbersInPoint_ = 0;
  point_ = nullptr;
  if (table_.TrackCount() % kEventInterval == 0) host_.ProcessPendingEvents();
  return true;
}

bool ConvDatReader::Fail(std::int64_t line, const std::string& what) {
  // Only complete points stay in the table.
  if (point_ != nullptr) {
    table_.Points().pop_back();
    point_ = nullptr;
  }
  error_ = FillIn(Tr("Ошибка в файле conv.dat, строка {line}: {what}"),
                  {{"line", std::to_string(line)}, {"what", what}});
  return false;
}

}  // namespace velmora
