// Number text, the reading half: numbers out of text, with an exact shortcut for plain decimals
// and the correctly rounded library conversion (std::from_chars) where it cannot be proved.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/decimal_digits.h"
#include "common/number_text.h"
#include "common/plain_decimal.h"

namespace velmora {

namespace {

using decimal_digits::kExactPowersOfTen;
using decimal_digits::kLargestExactPower;

// Up to this many significant digits a decimal mantissa is below 2^53, hence exact in a double.
constexpr int kExactMantissaDigits = 15;

// A correctly rounded double never needs more than 767 significant digits; past the digits kept
// only whether any further digit is nonzero matters, and that is kept as one extra digit.
constexpr int kKeptDigits = 800;

// Outside these decimal magnitudes a number is certainly infinite or certainly zero as a double.
constexpr std::int64_t kOverflowDecade = 310;
constexpr std::int64_t kUnderflowDecade = -325;
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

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
// The shortcut of reading for the common case: a sign, at most 15 digits with or without a
// point, and nothing after them that could continue the number (with `whole`, nothing at all).
// Gives false, leaving value alone, when the general reading must decide.
bool ParsePlainDecimal(const char* p, const char* end, bool whole, double& value) {
  PlainDecimal number;
  p = ReadPlainDecimal(p, end, number);
  const int digits = number.DigitCount();
  if (digits == 0 || digits > kExactMantissaDigits) return false;
  if (p != end) {
    const char c = *p;
    if (whole || IsIgnorable(c) || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      return false;
    }
  }
  value = number.Value();
  return true;
}

}  // namespace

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

bool IsNumberBeyondDouble(std::string_view token) {
  const char* const end = token.data() + token.size();
  ScannedDecimal scanned;
  const char* stop = ScanDecimal<false>(token.data(), end, scanned);
  if (stop != end || !scanned.hasDigits || scanned.exponentIncomplete) return false;
  return !std::isfinite(ToDouble(scanned));
}

std::string ToDotDecimal(std::string_view text) {
  std::string dotted(text);
  for (char& c : dotted) {
    if (c == ',') c = '.';
  }
  return dotted;
}

}  // namespace velmora
