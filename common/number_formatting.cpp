// Number text, the writing half: the plain form and the patterned form. The patterned writing
// sits on the hot path of conv.dat, so it takes an exact shortcut for ordinary numbers and falls
// back to the correctly rounded library conversion (std::to_chars) only where the shortcut
// cannot be proved.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/decimal_digits.h"
#include "common/number_text.h"

namespace velmora {

namespace {

using decimal_digits::DigitCount;
using decimal_digits::kDoubleMargin;
using decimal_digits::kExactPowersOfTen;
using decimal_digits::kFloatMargin;
using decimal_digits::kWholePowersOfTen;
using decimal_digits::WriteDigitsBackwards;

// The largest double has 309 integer digits.
constexpr int kMaxIntegerDigits = 309;
constexpr int kMaxDecimals = kMaxFormattedLength - 1 - kMaxIntegerDigits - 1;

constexpr int kDoubleDigits = 15;
// The exact shortcut of the patterned writing takes up to this many decimals.
constexpr int kFastDecimals = 15;
constexpr int kFloatDigits = 7;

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
  // A piece of a field, not a C string: no terminating NUL is wanted.
  std::memcpy(out, text, length);  // NOLINT(bugprone-not-null-terminated-result)
  return out + length;
}

char* WriteZeros(char* out, int count) {
  if (count <= 0) return out;
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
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

}  // namespace

namespace number_text_detail {

char* FormatNumberSlow(char* out, double value, NumberPattern pattern) {
  return FormatByDigits(out, value, pattern, kDoubleDigits);
}

char* FormatNumberSlow(char* out, float value, NumberPattern pattern) {
  return FormatByDigits(out, value, pattern, kFloatDigits);
}

}  // namespace number_text_detail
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

}  // namespace velmora
