// The writer of conv.dat: the line layout, fields written at their zone starts where they fit,
// and the buffered file.
#include "track/conv_dat_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/decimal_digits.h"
#include "track/conv_dat_fields.h"

namespace velmora {

namespace {

constexpr std::ptrdiff_t kZoneWidth = kTrackZoneWidth;

constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
static_assert(sizeof kBlanks >= kZoneWidth);

// Fills with blanks up to the first zone start that leaves at least one blank after the field
// written so far on the line. The gap is 1 to 14 blanks; 16 are stored in one go, and the next
// field or the line end overwrites the ones beyond the gap.
char* PadToNextZone(char* lineStart, char* out) {
  const std::ptrdiff_t used = out - lineStart;
  std::memcpy(out, kBlanks, sizeof kBlanks);
  return lineStart + (used / kZoneWidth + 1) * kZoneWidth;
}

// The line of a point whose fields are all shorter than a zone: field k then starts at column
// 14k + 1, and each field is written there without waiting for the length of the one before.
// Gives nullptr, with scratch written, when a field fills its zone and pushes the next one on.
char* AppendZonedLine(char* line, const TrackPoint& point) {
  char* zone = line;
  bool fitted = true;
  // Writes one field at the start of its zone and blanks behind it; gives the field's end.
  const auto field = [&](auto write) {
    char* const end = write(zone);
    std::memcpy(end, kBlanks, sizeof kBlanks);
    fitted = fitted && end - zone < kZoneWidth;
    zone += kZoneWidth;
    return end;
  };
  field([&](char* out) { return FormatWholeInto(out, point.Day); });
  field([&](char* out) { return FormatWholeInto(out, point.Month); });
  field([&](char* out) { return FormatWholeInto(out, point.Year); });
  field([&](char* out) { return FormatWholeInto(out, point.Hour); });
  field([&](char* out) { return FormatWholeInto(out, point.Minute); });
  field([&](char* out) { return FormatFixedInto<kMillisecondDecimals>(out, point.Second); });
  field([&](char* out) { return FormatFixedInto<kDegreeDecimals>(out, point.Lon); });
  field([&](char* out) { return FormatFixedInto<kDegreeDecimals>(out, point.Lat); });
  if (!fitted) return nullptr;
  char* out = FormatFixedInto<kMillisecondDecimals>(zone, point.Aux);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

char* AppendTrackLine(char* out, const TrackPoint& point) {
  if (char* end = AppendZonedLine(out, point)) return end;
  char* const line = out;
  out = FormatWholeInto(out, point.Day);
  out = FormatWholeInto(PadToNextZone(line, out), point.Month);
  out = FormatWholeInto(PadToNextZone(line, out), point.Year);
  out = FormatWholeInto(PadToNextZone(line, out), point.Hour);
  out = FormatWholeInto(PadToNextZone(line, out), point.Minute);
  out = FormatFixedInto<kMillisecondDecimals>(PadToNextZone(line, out), point.Second);
  out = FormatFixedInto<kDegreeDecimals>(PadToNextZone(line, out), point.Lon);
  out = FormatFixedInto<kDegreeDecimals>(PadToNextZone(line, out), point.Lat);
  out = FormatFixedInto<kMillisecondDecimals>(PadToNextZone(line, out), point.Aux);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

namespace {

using decimal_digits::DigitCount;
using decimal_digits::kDigitPairs;
using decimal_digits::kWholePowersOfTen;
using decimal_digits::WriteDigitsBackwards;

// The whole numbers of the plain way: below this, a number of four decimals takes 13 columns
// at most with its sign, and so leaves a blank before the next zone.
constexpr std::uint64_t kPlainWholeLimit = 10000000;
constexpr std::uint32_t kSmallLimit = 10000;

// A whole number below 10000 without leading zeros.
char* WriteSmall(char* out, std::uint32_t value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    std::memcpy(out, kDigitPairs + 2 * value, 2);
    return out + 2;
  }
  if (value < 1000) {
    out[0] = static_cast<char>('0' + value / 100);
    std::memcpy(out + 1, kDigitPairs + 2 * (value % 100), 2);
    return out + 3;
  }
  std::memcpy(out, kDigitPairs + 2 * (value / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (value % 100), 2);
  return out + 4;
}

// A whole number below kPlainWholeLimit without leading zeros ("0" for zero).
char* WriteWhole(char* out, std::uint64_t value) {
  if (value < kSmallLimit) return WriteSmall(out, static_cast<std::uint32_t>(value));
  const int digits = DigitCount(value);
  WriteDigitsBackwards(out + digits, value, digits);
  return out + digits;
}

// `scaled` in units of the last of `decimals` decimals, as the patterned writing puts it: "-"
// only before a value that is not zero. Nullptr when the whole part is too long for the way.
template <int kDecimals>
char* WriteScaled(char* out, bool negative, std::uint64_t scaled) {
  constexpr std::uint64_t kUnit = kWholePowersOfTen[kDecimals];
  const std::uint64_t whole = scaled / kUnit;
  if (whole >= kPlainWholeLimit) return nullptr;
  if (negative && scaled != 0) *out++ = '-';
  out = WriteWhole(out, whole);
  *out = '.';
  WriteDigitsBackwards(out + 1 + kDecimals, scaled % kUnit, kDecimals);
  return out + 1 + kDecimals;
}

// A plain decimal of at most four decimals in the pattern of kDecimals (3 or 4) decimals: the
// decimal is exact, so its rounding to three decimals is a half away from zero on its digits,
// as the patterned writing rounds the printed decimal of its double.
template <int kDecimals>
char* WritePlain(char* out, const PlainDecimal& number) {
  if (number.decimals > 4 || number.DigitCount() > 15) return nullptr;
  std::uint64_t scaled = 0;
  if (number.decimals <= kDecimals) {
    scaled = number.digits * kWholePowersOfTen[kDecimals - number.decimals];
  } else {
    scaled = (number.digits + 5) / 10;  // four decimals to three
  }
  return WriteScaled<kDecimals>(out, number.negative, scaled);
}

}  // namespace

char* AppendPlainTrackLine(char* out, const PlainTrackFields& fields) {
  if ((fields.day | fields.month | fields.year | fields.hour | fields.minute) >= kSmallLimit ||
      fields.milliseconds >= 100 * 1000) {
    return nullptr;
  }
  // Every field is shorter than its zone: each starts at its zone, blanks between them.
  constexpr int kBlankColumns = (kTrackFieldCount - 1) * kTrackZoneWidth;
  std::memset(out, ' ', kBlankColumns);
  WriteSmall(out, fields.day);
  WriteSmall(out + kTrackZoneWidth, fields.month);
  WriteSmall(out + 2 * kTrackZoneWidth, fields.year);
  WriteSmall(out + 3 * kTrackZoneWidth, fields.hour);
  WriteSmall(out + 4 * kTrackZoneWidth, fields.minute);
  // The single-precision second of a whole number of milliseconds below 100 s prints as those
  // milliseconds.
  WriteScaled<kMillisecondDecimals>(out + 5 * kTrackZoneWidth, false, fields.milliseconds);
  if (WritePlain<kDegreeDecimals>(out + 6 * kTrackZoneWidth, fields.lon) == nullptr ||
      WritePlain<kDegreeDecimals>(out + 7 * kTrackZoneWidth, fields.lat) == nullptr) {
    return nullptr;
  }
  char* end = WritePlain<kMillisecondDecimals>(out + kBlankColumns, fields.aux);
  if (end == nullptr) return nullptr;
  *end++ = '\r';
  *end++ = '\n';
  return end;
}

ConvDatWriter::ConvDatWriter(const ProgramFolder& folder)
    : writer_(folder.File(kTrackFileName), folder.Files()) {}

bool ConvDatWriter::Open() {
  if (!writer_.Open()) return false;
  buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  out_ = buffer_.get();
  flushFrom_ = buffer_.get() + kBlockSize - kMaxTrackLineLength;
  return true;
}

bool ConvDatWriter::Flush() {
  char* const begin = buffer_.get();
  const bool written =
      writer_.Write(std::string_view(begin, static_cast<std::size_t>(out_ - begin)));
  out_ = begin;
  return written;
}

bool ConvDatWriter::Commit() { return Flush() && writer_.Commit(); }

}  // namespace velmora
