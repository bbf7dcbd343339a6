// The number reader behind LoadTrack. The numbers the import writes ("2012", "-170.0000") are
// read here exactly, digit by digit; any other form goes to the general token reader.
#include "track/track_text_reader.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "track/field_values.h"
#include "track/track_file.h"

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
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The fields in the order of a line: five 16-bit ones, the second, three doubles.
constexpr std::array<std::int16_t TrackPoint::*, 5> kWholeFields = {
    &TrackPoint::Day, &TrackPoint::Month, &TrackPoint::Year, &TrackPoint::Hour,
    &TrackPoint::Minute};
constexpr std::array<double TrackPoint::*, 3> kDoubleFields = {&TrackPoint::Lon, &TrackPoint::Lat,
                                                               &TrackPoint::Aux};
constexpr const char* kFieldNames[kNumbersPerPoint] = {
    "день",    "месяц",  "год",
    "час",     "минута", "секунда",
    "долгота", "широта", "дополнительное значение"};

// Exact powers of ten as doubles.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 53;
constexpr std::array<std::uint64_t, 8> kWholePowersOfTen = {1,     10,     100,     1000,
                                                            10000, 100000, 1000000, 10000000};

// A number of the plain form the import writes: its digits as a whole number and how many of
// them are decimals.
struct PlainNumber {
  std::uint64_t digits = 0;
  std::ptrdiff_t decimals = 0;
  bool negative = false;

  // Both the digits (at most 2^53) and the power of ten are exact doubles, so the quotient is
  // rounded once: to the double the general reader gives.
  double Value() const {
    double value = static_cast<double>(digits);
    if (decimals > 0) value = value / kPowersOfTen[static_cast<std::size_t>(decimals)];
    return negative ? -value : value;
  }
};

// Reads a plain number (an optional "-", digits, optionally "." and digits) at p, leaving p
// behind its digits; a separator must follow the number. False when the number has another form
// or too many digits to be read exactly here; the general reader then takes it.
bool ReadPlainNumber(const char*& p, PlainNumber& number) {
  const char* q = p;
  number.negative = *q == '-';
  if (number.negative) ++q;
  std::uint64_t digits = 0;  // wraps beyond 19 digits, which are then refused
  const char* const wholeStart = q;
  while (IsDigit(*q)) digits = digits * 10 + static_cast<std::uint64_t>(*q++ - '0');
  const std::ptrdiff_t wholeDigits = q - wholeStart;
  std::ptrdiff_t decimals = 0;
  const bool point = *q == '.';
  if (point) {
    const char* const decimalsStart = ++q;
    while (IsDigit(*q)) digits = digits * 10 + static_cast<std::uint64_t>(*q++ - '0');
    decimals = q - decimalsStart;
  }
  p = q;
  number.digits = digits;
  number.decimals = decimals;
  return wholeDigits > 0 && !(point && decimals == 0) && KindOf(*q) != kNumberByte &&
         wholeDigits + decimals <= 19 && digits <= kLargestExactWhole &&
         decimals < static_cast<std::ptrdiff_t>(kPowersOfTen.size());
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
// Longer runs of digits or blanks leave the line to the number-by-number way.
constexpr int kWordBytes = 8;
constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t WordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// How many of the word's bytes, from the first in memory, are digits; with `values` set to the
// bytes less '0' (which is a digit's value for those bytes). Bytes behind the first byte that is
// no digit may be misjudged (the subtraction borrows into them), but they are never counted.
int LeadingDigits(std::uint64_t word, std::uint64_t& values) {
  values = word - '0' * kEveryByte;
  // A byte is no digit when its value is 10 or more, or when it wrapped below zero.
  const std::uint64_t noDigit = ((values + (128 - 10) * kEveryByte) | values) & kHighBits;
  return noDigit == 0 ? kWordBytes : std::countr_zero(noDigit) / 8;
}

// The whole number of the first `count` (1 to 7) digit values of the word, the first the most
// significant: they are moved to the top of the word, behind leading zeros, and combined in
// pairs, fours and eights.
std::uint32_t DigitsValue(std::uint64_t values, int count) {
  std::uint64_t v = values << (8 * (kWordBytes - count));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FF;
  v = ((v & kPairs) * (100 + (std::uint64_t{1000000} << 32)) +
       ((v >> 16) & kPairs) * (1 + (std::uint64_t{10000} << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// A plain number at p (an optional "-", at most seven digits, optionally "." and at most seven
// decimals) followed by a separator, taken eight bytes at a time; p is left at the separator.
// False for any other text, with p unchanged.
bool ReadPlainWord(const char*& p, PlainNumber& number) {
  const char* q = p;
  number.negative = *q == '-';
  if (number.negative) ++q;
  std::uint64_t values = 0;
  const int wholeDigits = LeadingDigits(WordAt(q), values);
  if (wholeDigits == 0 || wholeDigits == kWordBytes) return false;
  number.digits = DigitsValue(values, wholeDigits);
  number.decimals = 0;
  q += wholeDigits;
  if (*q == '.') {
    const int decimals = LeadingDigits(WordAt(++q), values);
    if (decimals == 0 || decimals == kWordBytes) return false;
    number.digits = number.digits * kWholePowersOfTen[decimals] + DigitsValue(values, decimals);
    number.decimals = decimals;
    q += decimals;
  }
  if (KindOf(*q) == kNumberByte) return false;
  p = q;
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

std::string NotANumber(std::string_view text) { return "не число «" + Shown(text) + "»"; }

}  // namespace

bool TrackTextReader::Read(char* data, std::size_t size, bool atEnd, std::size_t& carried) {
  const char* limit = data + size;
  if (atEnd) {
    data[size] = ' ';  // ends the last number
  } else {
    while (limit > data && KindOf(limit[-1]) == kNumberByte) --limit;
  }
  carried = static_cast<std::size_t>(data + size - limit);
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

bool TrackTextReader::Finish() {
  if (numbersInPoint_ == 0) return true;
  return Fail(pointLine_,
              "последняя запись неполная (чисел: " + std::to_string(numbersInPoint_) + " из 9)");
}

// Gives the first byte of the next number, or `end`; nullptr at an empty field.
const char* TrackTextReader::SkipSeparators(const char* p, const char* end) {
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
          Fail(line_, "пустое поле перед запятой");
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
bool TrackTextReader::ReadNumber(const char*& p) {
  if (point_ == nullptr) {
    // The point is built in place behind the complete points of the table.
    point_ = &table_.Points().emplace_back();
    pointLine_ = line_;
  }
  fieldAwaited_ = false;
  const char* const start = p;
  PlainNumber number;
  if (ReadPlainNumber(p, number)) {
    // The usual whole number of a 16-bit field goes in without a detour through a double.
    if (numbersInPoint_ < kWholeFields.size() && number.decimals == 0 && number.digits <= 32767) {
      const auto magnitude = static_cast<std::int16_t>(number.digits);
      point_->*kWholeFields[numbersInPoint_] =
          number.negative ? static_cast<std::int16_t>(-magnitude) : magnitude;
      return Advance();
    }
    return Store(number.Value(), {start, static_cast<std::size_t>(p - start)});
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
// the state the number-by-number way gives. The zones fix where each number starts, so the nine
// are taken apart independently of one another rather than one after the other. A line ending
// with CR LF is passed over. False, with nothing read, for any other line, which is then read
// number by number.
bool TrackTextReader::ReadZonedLine(const char*& p) {
  if constexpr (std::endian::native != std::endian::little) return false;
  // The point is filled in place: one built aside and copied in would be loaded in wider words
  // than it was stored in, which stalls.
  std::vector<TrackPoint>& points = table_.Points();
  TrackPoint& point = points.emplace_back();
  const auto refuse = [&points] {
    points.pop_back();
    return false;
  };
  const char* end = p;
  for (std::size_t field = 0; field < kNumbersPerPoint; ++field) {
    const char* const start = p + field * kTrackZoneWidth;
    end = start;
    PlainNumber number;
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
      point.Second = static_cast<float>(number.Value());
    } else {
      point.*kDoubleFields[field - kWholeFields.size() - 1] = number.Value();
    }
  }
  if (end[0] == '\r' && end[1] == '\n') {
    end += 2;
    ++line_;
  }
  p = end;
  afterCarriageReturn_ = false;
  fieldAwaited_ = false;
  if (table_.TrackCount() % kEventInterval == 0) host_.ProcessPendingEvents();
  return true;
}

bool TrackTextReader::Store(double value, std::string_view text) {
  bool fits = true;
  if (numbersInPoint_ < kWholeFields.size()) {
    fits = ToInt16(value, point_->*kWholeFields[numbersInPoint_]);
  } else if (numbersInPoint_ == kWholeFields.size()) {
    fits = ToSingle(value, point_->Second);
  } else {
    point_->*kDoubleFields[numbersInPoint_ - kWholeFields.size() - 1] = value;
  }
  if (!fits) {
    return Fail(line_, "значение «" + Shown(text) + "» не помещается в поле «" +
                           kFieldNames[numbersInPoint_] + "»");
  }
  return Advance();
}

// One more number of the point is in; a complete point goes into the table.
bool TrackTextReader::Advance() {
  if (++numbersInPoint_ < kNumbersPerPoint) return true;
  numbersInPoint_ = 0;
  point_ = nullptr;
  if (table_.TrackCount() % kEventInterval == 0) host_.ProcessPendingEvents();
  return true;
}

bool TrackTextReader::Fail(std::int64_t line, const std::string& what) {
  // Only complete points stay in the table.
  if (point_ != nullptr) {
    table_.Points().pop_back();
    point_ = nullptr;
  }
  error_ = "Ошибка в файле conv.dat, строка " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace velmora
