// The field formatters of conv.dat: whole numbers below 10^8 and the fixed patterns of three and
// four decimals, written in one or two stores of digit bytes.
#include "track/conv_dat_fields.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/decimal_digits.h"
#include "common/number_text.h"

namespace velmora {

namespace {

using decimal_digits::DigitCount;
using decimal_digits::kDigitPairs;
using decimal_digits::kDoubleMargin;
using decimal_digits::kExactPowersOfTen;
using decimal_digits::kFloatMargin;

// Whole numbers below this many take the quick way of the conv.dat fields.
constexpr std::uint32_t kEightDigitLimit = 100000000;

// Stores the first `count` of the `size` digit bytes of `word` (its bytes in memory order) at
// `out`, the leading ones dropped: the word is shifted so that its last `count` bytes come first,
// and stored whole, so the bytes behind the digits are scratch.
template <typename Word>
char* StoreLastDigits(char* out, Word word, int count) {
  const int droppedBits = 8 * (static_cast<int>(sizeof(Word)) - count);
  if constexpr (std::endian::native == std::endian::little) {
    word >>= droppedBits;
  } else {
    word <<= droppedBits;
  }
  std::memcpy(out, &word, sizeof word);
  return out + count;
}

// Two words of digit bytes as one twice as wide, `first` before `second` in memory. The digits
// are put together in registers: bytes stored one by one and loaded as a word would stall.
template <typename Wide, typename Narrow>
Wide Joined(Narrow first, Narrow second) {
  constexpr int kBits = 8 * sizeof(Narrow);
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<Wide>(first) | static_cast<Wide>(second) << kBits;
  } else {
    return static_cast<Wide>(first) << kBits | static_cast<Wide>(second);
  }
}

// The two digit bytes of a whole number below 100.
std::uint16_t DigitPair(std::uint32_t value) {
  std::uint16_t pair;
  std::memcpy(&pair, kDigitPairs + 2 * value, sizeof pair);
  return pair;
}

// The four digit bytes of a whole number below 10000, with leading zeros.
std::uint32_t FourDigits(std::uint32_t value) {
  return Joined<std::uint32_t>(DigitPair(value / 100), DigitPair(value % 100));
}

// Writes the digits of a whole number below 10^8 without leading zeros ("0" for zero), in one
// store of four or eight bytes: the bytes behind the digits are scratch. Gives the end of the
// digits.
char* WriteUpToEightDigits(char* out, std::uint32_t value) {
  // value | 1 has as many digits as value, and one for zero.
  const int count = DigitCount(value | 1);
  if (value < 10000) return StoreLastDigits(out, FourDigits(value), count);
  return StoreLastDigits(
      out, Joined<std::uint64_t>(FourDigits(value / 10000), FourDigits(value % 10000)), count);
}

// FormatFast for the pattern of one least integer digit and kDecimals decimals, with the
// integer part below 10^8; nullptr where FormatFast would not decide or the part is longer.
template <int kDecimals>
char* FormatFixedFast(char* out, double value, double margin) {
  static_assert(kDecimals == 3 || kDecimals == 4);
  constexpr std::uint32_t kUnit = kDecimals == 3 ? 1000 : 10000;
  constexpr double kScaledLimit = static_cast<double>(kEightDigitLimit - 1) * kUnit;
  const double scaled = std::fabs(value) * kExactPowersOfTen[kDecimals];
  if (!(scaled < kScaledLimit)) return nullptr;  // also catches infinity and NaN
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (!(std::fabs(fraction - 0.5) > scaled * margin)) return nullptr;
  const std::uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
  if (value < 0 && rounded != 0) *out++ = '-';
  out = WriteUpToEightDigits(out, static_cast<std::uint32_t>(rounded / kUnit));
  const auto decimals = static_cast<std::uint32_t>(rounded % kUnit);
  *out = '.';
  if constexpr (kDecimals == 4) {
    std::memcpy(out + 1, kDigitPairs + 2 * (decimals / 100), 2);
  } else {
    out[1] = static_cast<char>('0' + decimals / 100);
  }
  std::memcpy(out + kDecimals - 1, kDigitPairs + 2 * (decimals % 100), 2);
  return out + 1 + kDecimals;
}

}  // namespace

char* FormatWholeInto(char* out, int value) {
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (magnitude >= kEightDigitLimit) return FormatNumberInto(out, value, NumberPattern{1, 0});
  if (value < 0) *out++ = '-';
  return WriteUpToEightDigits(out, magnitude);
}

template <int kDecimals>
char* FormatFixedInto(char* out, double value) {
  if (char* end = FormatFixedFast<kDecimals>(out, value, kDoubleMargin)) return end;
  return FormatNumberInto(out, value, NumberPattern{1, kDecimals});
}

template <int kDecimals>
char* FormatFixedInto(char* out, float value) {
  if (char* end = FormatFixedFast<kDecimals>(out, static_cast<double>(value), kFloatMargin)) {
    return end;
  }
  return FormatNumberInto(out, value, NumberPattern{1, kDecimals});
}

template char* FormatFixedInto<3>(char* out, double value);
template char* FormatFixedInto<4>(char* out, double value);
template char* FormatFixedInto<3>(char* out, float value);
template char* FormatFixedInto<4>(char* out, float value);

}  // namespace velmora
