// Number text: reading numbers out of text and writing them in the plain and the patterned form.
// Reading and patterned writing sit on the hot paths of the track import and of conv.dat, so
// both take an exact shortcut for ordinary numbers and fall back to the correctly rounded
// library conversions (std::from_chars, std::to_chars) only where the shortcut cannot be proved.
#include "common/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace velmora {

namespace {

// Powers of ten that a double holds exactly; a product or quotient of such a power and an
// integer below 2^53 is then rounded once, which is the correctly rounded result.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
// Up to this many significant digits a decimal mantissa is below 2^53, hence exact in a double.
constexpr int kExactMantissaDigits = 15;

// A correctly rounded double never needs more than 767 significant digits; past the digits kept
// only whether any further digit is nonzero matters, and that is kept as one extra digit.
constexpr int kKeptDigits = 800;

// Outside these decimal magnitudes a number is certainly infinite or certainly zero as a double.
constexpr std::int64_t kOverflowDecade = 310;
constexpr std::int64_t kUnderflowDecade = -325;
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

// The largest double has 309 integer digits.
constexpr int kMaxIntegerDigits = 309;
constexpr int kMaxDecimals = kMaxFormattedLength - 1 - kMaxIntegerDigits - 1;

constexpr int kDoubleDigits = 15;
// The exact shortcut of the patterned writing takes up to this many decimals.
constexpr int kFastDecimals = 15;
constexpr int kFloatDigits = 7;

bool IsIgnorable(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The significant digits of a decimal number as they were read: value = 0.d1 d2 d3 ... times
// 10^(pointPosition + exponent).
struct ScannedDecimal {
  bool negative = false;
  bool hasDigits = false;
  bool exponentIncomplete = false;  // an exponent letter not followed by digits
  bool droppedNonzero = false;      // a nonzero digit beyond the kept ones
  int kept = 0;
  std::uint64_t leading = 0;  // the first kept digits (up to 19) as an integer
  std::int64_t pointPosition = 0;
  std::int64_t exponent = 0;
  char digits[kKeptDigits + 1];

  void AddDigit(char c, bool afterPoint) {
    hasDigits = true;
    if (kept == 0 && c == '0') {
      if (afterPoint) --pointPosition;
      return;
    }
    if (!afterPoint) ++pointPosition;
    if (kept < kKeptDigits) {
      digits[kept++] = c;
      if (kept <= 19) leading = leading * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c != '0') {
      droppedNonzero = true;
    }
  }
};

// Reads a sign, digits with at most one point and an exponent from p on; with kSkipBlanks the
// ignorable characters may stand anywhere. Gives where the reading stopped.
template <bool kSkipBlanks>
const char* ScanDecimal(const char* p, const char* end, ScannedDecimal& s) {
  const auto skip = [&] {
    if constexpr (kSkipBlanks) {
      while (p != end && IsIgnorable(*p)) ++p;
    }
  };
  skip();
  if (p != end && (*p == '+' || *p == '-')) {
    s.negative = *p == '-';
    ++p;
  }
  bool afterPoint = false;
  while (p != end) {
    const char c = *p;
    if (IsDigit(c)) {
      s.AddDigit(c, afterPoint);
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (!(kSkipBlanks && IsIgnorable(c))) {
      break;
    }
    ++p;
  }
  if (!s.hasDigits || p == end) return p;
  const char letter = *p;
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return p;
  const char* const beforeExponent = p;
  ++p;
  skip();
  bool negativeExponent = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negativeExponent = *p == '-';
    ++p;
  }
  bool exponentDigits = false;
  std::int64_t exponent = 0;
  while (p != end) {
    const char c = *p;
    if (IsDigit(c)) {
      exponentDigits = true;
      if (exponent < kExponentLimit) exponent = exponent * 10 + (c - '0');
    } else if (!(kSkipBlanks && IsIgnorable(c))) {
      break;
    }
    ++p;
  }
  if (!exponentDigits) {
    s.exponentIncomplete = true;
    return beforeExponent;
  }
  s.exponent = negativeExponent ? -exponent : exponent;
  return p;
}

double FromMantissa(std::uint64_t mantissa, std::int64_t power) {
  const double m = static_cast<double>(mantissa);
  return power >= 0 ? m * kExactPowersOfTen[power] : m / kExactPowersOfTen[-power];
}

double Signed(bool negative, double magnitude) {
  if (magnitude == 0) return 0;
  return negative ? -magnitude : magnitude;
}

// The double nearest to the scanned decimal.
double ToDouble(ScannedDecimal& s) {
  if (s.kept == 0) return 0;
  std::int64_t power = s.pointPosition + s.exponent - s.kept;
  if (s.kept <= kExactMantissaDigits && power >= -kLargestExactPower &&
      power <= kLargestExactPower) {
    return Signed(s.negative, FromMantissa(s.leading, power));
  }
  if (!s.droppedNonzero) {
    while (s.digits[s.kept - 1] == '0') {
      --s.kept;
      ++power;
    }
    if (s.kept <= kExactMantissaDigits && power >= -kLargestExactPower &&
        power <= kLargestExactPower) {
      std::uint64_t mantissa = 0;
      for (int i = 0; i < s.kept; ++i) mantissa = mantissa * 10 + (s.digits[i] - '0');
      return Signed(s.negative, FromMantissa(mantissa, power));
    }
  }
  const std::int64_t decade = s.pointPosition + s.exponent;
  const double infinity = std::numeric_limits<double>::infinity();
  if (decade > kOverflowDecade) return Signed(s.negative, infinity);
  if (decade < kUnderflowDecade) return 0;
  if (s.droppedNonzero) {
    s.digits[s.kept++] = '1';
    --power;
  }
  char* end = s.digits + s.kept;
  char exponentText[24];
  exponentText[0] = 'e';
  char* exponentEnd =
      std::to_chars(exponentText + 1, exponentText + sizeof exponentText, power).ptr;
  // The digits buffer has no room for the exponent, so the text is put together here.
  char text[kKeptDigits + 2 + sizeof exponentText];
  std::memcpy(text, s.digits, static_cast<std::size_t>(end - s.digits));
  char* textEnd = text + (end - s.digits);
  std::memcpy(textEnd, exponentText, static_cast<std::size_t>(exponentEnd - exponentText));
  textEnd += exponentEnd - exponentText;
  double magnitude = 0;
  const auto result = std::from_chars(text, textEnd, magnitude);
  if (result.ec == std::errc::result_out_of_range) magnitude = decade > 0 ? infinity : 0;
  return Signed(s.negative, magnitude);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The integer after "&H" or "&O": bitsPerDigit is 4 or 3.
double ParseRadixInteger(const char* p, const char* end, int bitsPerDigit) {
  const int radix = 1 << bitsPerDigit;
  // 256 hexadecimal or 342 octal significant digits already exceed the largest double.
  constexpr int kMaxBits = 1028;
  int digits[kMaxBits / 3 + 1];
  int count = 0;
  bool tooLarge = false;
  for (; p != end; ++p) {
    if (IsIgnorable(*p)) continue;
    const int digit = HexDigitValue(*p);
    if (digit < 0 || digit >= radix) break;
    if (count == 0 && digit == 0) continue;
    if (count * bitsPerDigit >= kMaxBits) {
      tooLarge = true;
    } else {
      digits[count++] = digit;
    }
  }
  if (tooLarge) return std::numeric_limits<double>::infinity();
  if (count == 0) return 0;
  // from_chars reads hexadecimal exactly; octal digits are regrouped into hexadecimal ones.
  char hex[kMaxBits / 4 + 2];
  int hexCount = 0;
  if (bitsPerDigit == 4) {
    for (int i = 0; i < count; ++i) hex[hexCount++] = "0123456789abcdef"[digits[i]];
  } else {
    char reversed[kMaxBits / 4 + 2];
    unsigned bits = 0;
    int bitCount = 0;
    for (int i = count - 1; i >= 0; --i) {
      bits |= static_cast<unsigned>(digits[i]) << bitCount;
      bitCount += 3;
      while (bitCount >= 4) {
        reversed[hexCount++] = "0123456789abcdef"[bits & 15];
        bits >>= 4;
        bitCount -= 4;
      }
    }
    if (bitCount > 0) reversed[hexCount++] = "0123456789abcdef"[bits & 15];
    for (int i = 0; i < hexCount; ++i) hex[i] = reversed[hexCount - 1 - i];
  }
  double value = 0;
  const auto result = std::from_chars(hex, hex + hexCount, value, std::chars_format::hex);
  if (result.ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return value;
}

// A finite nonzero magnitude as its decimal of `digits` significant digits, correctly rounded:
// d1.d2d3... times 10^exponent.
struct DecimalDigits {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

template <typename Number>
DecimalDigits ToDecimalDigits(Number magnitude, int significantDigits) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, significantDigits - 1);
  DecimalDigits d;
  const char* p = text;
  d.digits[d.count++] = *p++;
  if (*p == '.') {
    for (++p; *p != 'e'; ++p) d.digits[d.count++] = *p;
  }
  ++p;  // the 'e'
  int exponent = 0;
  std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
  d.exponent = exponent;
  return d;
}

char* WriteText(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

char* WriteZeros(char* out, int count) {
  if (count <= 0) return out;
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` decimal digits of value, with leading zeros, ending at `end`; gives
// what is left of value, value / 10^count.
std::uint64_t WriteDigitsBackwards(char* end, std::uint64_t value, int count) {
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

NumberPattern Capped(NumberPattern pattern) {
  if (pattern.decimals < 0) pattern.decimals = 0;
  if (pattern.decimals > kMaxDecimals) pattern.decimals = kMaxDecimals;
  if (pattern.minIntegerDigits < 0) pattern.minIntegerDigits = 0;
  if (pattern.minIntegerDigits > kMaxIntegerDigits) pattern.minIntegerDigits = kMaxIntegerDigits;
  // A number is never written as an empty text.
  if (pattern.decimals == 0 && pattern.minIntegerDigits == 0) pattern.minIntegerDigits = 1;
  return pattern;
}

constexpr std::uint64_t kWholePowersOfTen[] = {1ULL,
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

// The number of decimal digits of a whole number from 1 on: about log10 from the bit length,
// corrected by one comparison.
int DigitCount(std::uint64_t value) {
  const int bits = 64 - __builtin_clzll(value);
  const int estimate = (bits * 1233) >> 12;
  return estimate + (value >= kWholePowersOfTen[estimate] ? 1 : 0);
}

// Writes the whole number `scaled`, the value in units of its last decimal, by a capped pattern
// of at most kFastDecimals decimals. The text is laid out from its end backwards, so that no
// division by the unit of the last decimal is needed.
char* WriteScaled(char* out, bool negative, std::uint64_t scaled, NumberPattern pattern) {
  const int decimals = pattern.decimals;
  const int integerDigits =
      scaled >= kWholePowersOfTen[decimals] ? DigitCount(scaled) - decimals : 0;
  const int padding =
      pattern.minIntegerDigits > integerDigits ? pattern.minIntegerDigits - integerDigits : 0;
  if (negative && scaled != 0) *out++ = '-';
  out = WriteZeros(out, padding);
  char* const end = out + integerDigits + (decimals > 0 ? decimals + 1 : 0);
  std::uint64_t integerPart = scaled;
  if (decimals > 0) {
    integerPart = WriteDigitsBackwards(end, scaled, decimals);
    end[-decimals - 1] = '.';
  }
  WriteDigitsBackwards(out + integerDigits, integerPart, integerDigits);
  return end;
}

char* WriteNonFinite(char* out, double value) {
  if (std::isnan(value)) return WriteText(out, "nan");
  return WriteText(out, value < 0 ? "-inf" : "inf");
}

// The general way: the decimal of `significantDigits` digits, rounded to the pattern's decimals
// a half away from zero, digit by digit.
template <typename Number>
char* FormatByDigits(char* out, Number value, NumberPattern pattern, int significantDigits) {
  pattern = Capped(pattern);
  if (!std::isfinite(value)) return WriteNonFinite(out, static_cast<double>(value));
  const bool negative = value < 0;
  // The rounded value in units of the last decimal, as digits without leading zeros.
  char scaled[kMaxFormattedLength + 2];
  int length = 0;
  if (value != 0) {
    const DecimalDigits d = ToDecimalDigits(negative ? -value : value, significantDigits);
    const int keep = d.exponent + pattern.decimals + 1;
    if (keep == 0) {
      if (d.digits[0] >= '5') scaled[length++] = '1';
    } else if (keep > 0) {
      const int copied = keep < d.count ? keep : d.count;
      std::memcpy(scaled, d.digits, static_cast<std::size_t>(copied));
      length = copied;
      while (length < keep) scaled[length++] = '0';
      if (keep < d.count && d.digits[keep] >= '5') {
        int i = length - 1;
        while (i >= 0 && scaled[i] == '9') scaled[i--] = '0';
        if (i >= 0) {
          ++scaled[i];
        } else {
          std::memmove(scaled + 1, scaled, static_cast<std::size_t>(length));
          scaled[0] = '1';
          ++length;
        }
      }
    }
  }
  if (negative && length != 0) *out++ = '-';
  const int integerDigits = length > pattern.decimals ? length - pattern.decimals : 0;
  out = WriteZeros(out, pattern.minIntegerDigits - integerDigits);
  std::memcpy(out, scaled, static_cast<std::size_t>(integerDigits));
  out += integerDigits;
  if (pattern.decimals > 0) {
    *out++ = '.';
    const int fractionDigits = length - integerDigits;
    out = WriteZeros(out, pattern.decimals - fractionDigits);
    std::memcpy(out, scaled + integerDigits, static_cast<std::size_t>(fractionDigits));
    out += fractionDigits;
  }
  return out;
}

// Beyond this a scaled value is no longer held with a whole-number resolution.
constexpr double kFastScaledLimit = 4.0e15;

// The exact shortcut of the patterned writing. r = |value| * 10^decimals is off the scaled
// printed decimal by less than r * margin (half a unit of the last printed digit, relative, plus
// the rounding of the product); when r is farther than that from the nearest half, both round
// to the same whole number. Gives nullptr when the shortcut cannot decide.
char* FormatFast(char* out, double value, NumberPattern pattern, double margin) {
  if (pattern.decimals < 0 || pattern.decimals > kFastDecimals || pattern.minIntegerDigits < 0 ||
      pattern.minIntegerDigits > kMaxIntegerDigits) {
    return nullptr;
  }
  const double scaled = std::fabs(value) * kExactPowersOfTen[pattern.decimals];
  if (!(scaled < kFastScaledLimit)) return nullptr;  // also catches infinity and NaN
  // Below 2^52 the whole part and the fraction are exact.
  const std::uint64_t whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (!(std::fabs(fraction - 0.5) > scaled * margin)) return nullptr;
  return WriteScaled(out, value < 0, whole + (fraction > 0.5 ? 1 : 0), pattern);
}

// Half a unit of the 15th (double) or 7th (single) significant digit, relative, plus room for
// the rounding of the product and of the margin's own computation.
constexpr double kDoubleMargin = 5.2e-15;
constexpr double kFloatMargin = 5.1e-7;

// The shortcut of reading for the common case: a sign, at most 15 digits with or without a
// point, and nothing after them that could continue the number (with `whole`, nothing at all).
// Gives false, leaving value alone, when the general reading must decide.
bool ParsePlainDecimal(const char* p, const char* end, bool whole, double& value) {
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t mantissa = 0;
  const char* const integerStart = p;
  while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
  int digits = static_cast<int>(p - integerStart);
  int decimals = 0;
  if (p != end && *p == '.') {
    const char* const fractionStart = ++p;
    while (p != end && IsDigit(*p)) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
    }
    decimals = static_cast<int>(p - fractionStart);
    digits += decimals;
  }
  if (digits == 0 || digits > kExactMantissaDigits) return false;
  if (p != end) {
    const char c = *p;
    if (whole || IsIgnorable(c) || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      return false;
    }
  }
  value = Signed(negative, FromMantissa(mantissa, -decimals));
  return true;
}

}  // namespace

namespace number_text_detail {

char* FormatNumberSlow(char* out, double value, NumberPattern pattern) {
  return FormatByDigits(out, value, pattern, kDoubleDigits);
}

char* FormatNumberSlow(char* out, float value, NumberPattern pattern) {
  return FormatByDigits(out, value, pattern, kFloatDigits);
}

}  // namespace number_text_detail

double ParseNumber(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && IsIgnorable(*p)) ++p;
  double plain = 0;
  if (ParsePlainDecimal(p, end, false, plain)) return plain;
  if (p != end && *p == '&') {
    const char* q = p + 1;
    while (q != end && IsIgnorable(*q)) ++q;
    if (q != end && (*q == 'H' || *q == 'h')) return ParseRadixInteger(q + 1, end, 4);
    if (q != end && (*q == 'O' || *q == 'o')) return ParseRadixInteger(q + 1, end, 3);
    return 0;
  }
  ScannedDecimal scanned;
  ScanDecimal<true>(p, end, scanned);
  return ToDouble(scanned);
}

bool ParseNumberToken(std::string_view token, double& value) {
  const char* const begin = token.data();
  const char* const end = begin + token.size();
  if (ParsePlainDecimal(begin, end, true, value)) return true;
  ScannedDecimal scanned;
  const char* stop = ScanDecimal<false>(begin, end, scanned);
  if (stop != end || !scanned.hasDigits || scanned.exponentIncomplete) return false;
  const double parsed = ToDouble(scanned);
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string NumberText(double value) {
  if (std::isnan(value)) return " nan";
  // An infinity (what an overflowing typed number reads as) is written so that it reads back
  // as the same infinity.
  if (std::isinf(value)) return value < 0 ? "-1E+309" : " 1E+309";
  std::string text(1, value < 0 ? '-' : ' ');
  if (value == 0) return text + '0';
  DecimalDigits d = ToDecimalDigits(std::fabs(value), kDoubleDigits);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  constexpr int kLargestFixedExponent = 14;
  constexpr int kSmallestFixedExponent = -4;
  if (d.exponent > kLargestFixedExponent || d.exponent < kSmallestFixedExponent) {
    text += digits[0];
    if (d.count > 1) text.append(".").append(digits.substr(1));
    text += 'E';
    text += d.exponent < 0 ? '-' : '+';
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
  } else if (d.exponent < 0) {
    text += '.';
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    text += digits;
  } else {
    const std::size_t integerDigits = static_cast<std::size_t>(d.exponent) + 1;
    if (digits.size() <= integerDigits) {
      text += digits;
      text.append(integerDigits - digits.size(), '0');
    } else {
      text.append(digits.substr(0, integerDigits)).append(".").append(digits.substr(integerDigits));
    }
  }
  return text;
}

std::string NumberText(int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  std::string text = value < 0 ? std::string() : std::string(" ");
  text.append(digits, result.ptr);
  return text;
}

NumberPattern ParsePattern(std::string_view pattern) {
  NumberPattern parsed;
  if (pattern.empty()) return parsed;
  parsed.minIntegerDigits = 0;
  bool afterPoint = false;
  for (const char c : pattern) {
    if (c == '.') {
      afterPoint = true;
    } else if (c == '0') {
      ++(afterPoint ? parsed.decimals : parsed.minIntegerDigits);
    }
  }
  return Capped(parsed);
}

char* FormatNumberInto(char* out, double value, NumberPattern pattern) {
  if (char* end = FormatFast(out, value, pattern, kDoubleMargin)) return end;
  return number_text_detail::FormatNumberSlow(out, value, pattern);
}

char* FormatNumberInto(char* out, float value, NumberPattern pattern) {
  if (char* end = FormatFast(out, static_cast<double>(value), pattern, kFloatMargin)) return end;
  return number_text_detail::FormatNumberSlow(out, value, pattern);
}

char* FormatNumberInto(char* out, int value, NumberPattern pattern) {
  pattern = Capped(pattern);
  const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  if (value < 0) *out++ = '-';
  const int digits = magnitude == 0 ? 0 : DigitCount(magnitude);
  out = WriteZeros(out, pattern.minIntegerDigits - digits);
  out += digits;
  WriteDigitsBackwards(out, magnitude, digits);
  if (pattern.decimals > 0) {
    *out++ = '.';
    out = WriteZeros(out, pattern.decimals);
  }
  return out;
}

namespace {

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

namespace {

template <typename Number>
std::string FormatToString(Number value, std::string_view pattern) {
  char buffer[kMaxFormattedLength];
  const char* const end = FormatNumberInto(buffer, value, ParsePattern(pattern));
  return std::string(static_cast<const char*>(buffer), end);
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  return FormatToString(value, pattern);
}

std::string FormatNumber(float value, std::string_view pattern) {
  return FormatToString(value, pattern);
}

std::string FormatNumber(int value, std::string_view pattern) {
  return FormatToString(value, pattern);
}

std::string ToDotDecimal(std::string_view text) {
  std::string dotted(text);
  for (char& c : dotted) {
    if (c == ',') c = '.';
  }
  return dotted;
}

}  // namespace velmora
