// Decimal digits: the exact powers of ten and the digit-writing pieces that the number text and
// the field formatters of conv.dat share.
#pragma once

#include <cstdint>
#include <cstring>

namespace velmora {

namespace decimal_digits {

// Powers of ten that a double holds exactly; a product or quotient of such a power and an
// integer below 2^53 is then rounded once, which is the correctly rounded result.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kLargestExactPower = 22;

inline constexpr std::uint64_t kWholePowersOfTen[] = {1ULL,
                                                      10ULL,
                                                      100ULL,
                                                      1000ULL,
                                                      10000ULL,
                                                      100000ULL,
                                                      1000000ULL,
                                                      10000000ULL,
                                                      100000000ULL,
                                                      1000000000ULL,
                                                      10000000000ULL,
                                                      100000000000ULL,
                                                      1000000000000ULL,
                                                      10000000000000ULL,
                                                      100000000000000ULL,
                                                      1000000000000000ULL,
                                                      10000000000000000ULL,
                                                      100000000000000000ULL,
                                                      1000000000000000000ULL,
                                                      10000000000000000000ULL};

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Half a unit of the 15th (double) or 7th (single) significant digit, relative, plus room for
// the rounding of the product and of the margin's own computation: within this of a half, the
// exact shortcuts of the patterned writing leave the decision to the digit-by-digit way.
inline constexpr double kDoubleMargin = 5.2e-15;
inline constexpr double kFloatMargin = 5.1e-7;

// The number of decimal digits of a whole number from 1 on: about log10 from the bit length,
// corrected by one comparison.
inline int DigitCount(std::uint64_t value) {
  const int bits = 64 - __builtin_clzll(value);
  const int estimate = (bits * 1233) >> 12;
  return estimate + (value >= kWholePowersOfTen[estimate] ? 1 : 0);
}

// Writes the last `count` decimal digits of value, with leading zeros, ending at `end`; gives
// what is left of value, value / 10^count.
inline std::uint64_t WriteDigitsBackwards(char* end, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (count == 1) {
    end[-1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return value;
}

}  // namespace decimal_digits

}  // namespace velmora
