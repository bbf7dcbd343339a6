// The number reader behind LoadTrack. The numbers the import writes ("2012", "-170.0000") are
// read here exactly, digit by digit; any other form goes to the general token reader.
#include "track/track_text_reader.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "app/number_text.h"
#include "track/field_values.h"

namespace {

using track_fields::ToInt16;
using track_fields::ToSingle;

constexpr std::size_t kNumbersPerPoint = 9;
constexpr std::int32_t kEventInterval = 500;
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
