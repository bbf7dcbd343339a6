// Plain decimals: the one quick reader of the numbers that most text holds ("2012", "-170.0000",
// "05.000"): an optional sign, digits, optionally a point and digits. It gives the digits as one
// whole number and the count of decimals; the value is then that number divided once by a power
// of ten, which is the correctly rounded double while both are exact. Every reader of numbers
// (the number text, the import, the conv.dat reader) takes this way first and leaves any other
// form to the general reading of the number text.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/decimal_digits.h"

namespace velmora {

struct PlainDecimal {
  std::uint64_t digits = 0;  // wraps beyond 19 digits; DigitCount() tells
  int wholeDigits = 0;
  int decimals = 0;
  bool negative = false;
  bool sign = false;   // a "+" or "-" came first
  bool point = false;  // a "." followed the whole digits

  int DigitCount() const { return wholeDigits + decimals; }

  // True when Value() is the correctly rounded value of the text: the digits and the power of
  // ten are both exact doubles.
  bool Exact() const {
    return DigitCount() <= 19 && digits <= (std::uint64_t{1} << 53) &&
           decimals <= decimal_digits::kLargestExactPower;
  }

  // The value, with the sign of a zero kept ("-0.0" gives -0), as the conv.dat reader has it.
  double SignedZeroValue() const {
    double value = static_cast<double>(digits);
    if (decimals > 0) value = value / decimal_digits::kExactPowersOfTen[decimals];
    return negative ? -value : value;
  }

  // The value, a zero always +0, as the general reading gives it.
  double Value() const { return digits == 0 ? 0.0 : SignedZeroValue(); }
};

// Reads a plain decimal at p, never at or beyond `end`; gives where the reading stopped, the
// first character that cannot continue it.
inline const char* ReadPlainDecimal(const char* p, const char* end, PlainDecimal& number) {
  const auto digitAt = [&end](const char* q, unsigned& digit) {
    if (q == end) return false;
    digit = static_cast<unsigned>(static_cast<unsigned char>(*q)) - '0';
    return digit <= 9;
  };
  number = PlainDecimal{};
  if (p != end && (*p == '-' || *p == '+')) {
    number.negative = *p == '-';
    number.sign = true;
    ++p;
  }
  std::uint64_t digits = 0;
  const char* const wholeStart = p;
  for (unsigned digit = 0; digitAt(p, digit); ++p) digits = digits * 10 + digit;
  number.wholeDigits = static_cast<int>(p - wholeStart);
  if (p != end && *p == '.') {
    number.point = true;
    const char* const decimalsStart = ++p;
    for (unsigned digit = 0; digitAt(p, digit); ++p) digits = digits * 10 + digit;
    number.decimals = static_cast<int>(p - decimalsStart);
  }
  number.digits = digits;
  return p;
}

namespace plain_decimal_detail {

inline constexpr int kWordBytes = 8;
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

inline std::uint64_t WordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// How many of the word's bytes, from the first in memory, are digits; with `values` set to the
// bytes less '0' (which is a digit's value for those bytes). Bytes behind the first byte that is
// no digit may be misjudged (the subtraction borrows into them), but they are never counted.
inline int LeadingDigits(std::uint64_t word, std::uint64_t& values) {
  values = word - '0' * kEveryByte;
  // A byte is no digit when its value is 10 or more, or when it wrapped below zero.
  const std::uint64_t noDigit = ((values + (128 - 10) * kEveryByte) | values) & kHighBits;
  return noDigit == 0 ? kWordBytes : std::countr_zero(noDigit) / 8;
}

// The whole number of the first `count` (1 to 7) digit values of the word, the first the most
// significant: they are moved to the top of the word, behind leading zeros, and combined in
// pairs, fours and eights.
inline std::uint32_t DigitsValue(std::uint64_t values, int count) {
  std::uint64_t v = values << (8 * (kWordBytes - count));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FF;
  v = ((v & kPairs) * (100 + (std::uint64_t{1000000} << 32)) +
       ((v >> 16) & kPairs) * (1 + (std::uint64_t{10000} << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

}  // namespace plain_decimal_detail

// The same reading eight bytes at a time, for a plain decimal of at most seven whole digits and
// at most seven decimals, with at least one of each (when there is a point) and only "-" as a
// sign; on a little-endian machine only. At least 17 bytes from p on must be readable. Gives
// where the reading stopped, or nullptr for any other text (the scalar reading then decides).
inline const char* ReadPlainDecimalWord(const char* p, PlainDecimal& number) {
  using namespace plain_decimal_detail;  // NOLINT(google-build-using-namespace)
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  number.negative = *p == '-';
  number.sign = number.negative;
  if (number.negative) ++p;
  std::uint64_t values = 0;
  const int wholeDigits = LeadingDigits(WordAt(p), values);
  if (wholeDigits == 0 || wholeDigits == kWordBytes) return nullptr;
  number.digits = DigitsValue(values, wholeDigits);
  number.wholeDigits = wholeDigits;
  number.decimals = 0;
  number.point = false;
  p += wholeDigits;
  if (*p == '.') {
    const int decimals = LeadingDigits(WordAt(++p), values);
    if (decimals == 0 || decimals == kWordBytes) return nullptr;
    number.digits =
        number.digits * decimal_digits::kWholePowersOfTen[decimals] + DigitsValue(values, decimals);
    number.decimals = decimals;
    number.point = true;
    p += decimals;
  }
  return p;
}

}  // namespace velmora
