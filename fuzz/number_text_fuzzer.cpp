// Fuzz target of the number text conversions. The first byte chooses what the rest is:
//   0: any text for ParseNumber: blanks, tabs and line feeds may stand anywhere, and a whole
//      token that ParseNumberToken accepts reads the same through ParseNumber;
//   1: a plain decimal (sign, digits, one point, exponent) scattered with blanks, compared with
//      the C library's strtod as an independent reader;
//   2: a double written by NumberText, which reads back as the value at 15 significant digits;
//   3: an integer written by NumberText, which must be its plain decimal digits;
//   4: a double or a single written by FormatNumber with one of the program's patterns, compared
//      with rounding done digit by digit on the decimal the C library prints.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/number_text.h"
#include "fuzz/fuzz_support.h"

using namespace velmora;  // NOLINT(google-build-using-namespace): a leaf of the project

namespace {

// The readers get their text in a heap block of exactly its length, so that a read one past
// its end is caught by AddressSanitizer (a std::string would give its terminating zero).
class ExactText {
 public:
  explicit ExactText(std::string_view text) : bytes_(new char[text.size()]), size_(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
  }
  std::string_view View() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

double Parse(std::string_view text) { return ParseNumber(ExactText(text).View()); }

bool ParseToken(std::string_view token, double& value) {
  return ParseNumberToken(ExactText(token).View(), value);
}

bool IsIgnoredByParse(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string WithoutIgnored(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!IsIgnoredByParse(c)) out += c;
  }
  return out;
}

bool SameValue(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

std::string Show(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

void CheckAnyText(const std::string& text) {
  const double value = Parse(text);
  const std::string report = fuzz::Quoted(text) + " gives " + Show(value);
  FUZZ_CHECK(!std::isnan(value), report);
  const std::string packed = WithoutIgnored(text);
  const double packedValue = Parse(packed);
  FUZZ_CHECK(SameValue(value, packedValue) || (value == 0 && packedValue == 0),
             report + ", without blanks " + fuzz::Quoted(packed) + " gives " + Show(packedValue));
  double tokenValue = 0;
  if (ParseToken(packed, tokenValue)) {
    FUZZ_CHECK(std::isfinite(tokenValue) && tokenValue == packedValue,
               "token " + fuzz::Quoted(packed) + " gives " + Show(tokenValue) + ", ParseNumber " +
                   Show(packedValue));
  }
}

// A decimal in the plain form that both ParseNumber and strtod read, with ignored characters
// scattered through it.
void CheckPlainDecimal(FuzzedDataProvider& input) {
  constexpr char kIgnored[] = {' ', '\t', '\n'};
  constexpr char kExponentLetters[] = {'E', 'e', 'D'};
  std::string text;
  std::string reference;
  auto put = [&](char c, bool intoReference = true) {
    const int ignoredBefore = std::max(0, input.ConsumeIntegralInRange<int>(-6, 2));
    for (int i = 0; i < ignoredBefore; ++i)
      text += kIgnored[input.ConsumeIntegralInRange<int>(0, 2)];
    text += c;
    if (intoReference) reference += c;
  };
  const int sign = input.ConsumeIntegralInRange<int>(0, 2);
  if (sign != 0) put(sign == 1 ? '-' : '+');
  const int integerDigits = input.ConsumeIntegralInRange<int>(0, 40);
  for (int i = 0; i < integerDigits; ++i)
    put(static_cast<char>('0' + input.ConsumeIntegralInRange<int>(0, 9)));
  const bool point = input.ConsumeBool();
  if (point) put('.');
  const int decimals = point ? input.ConsumeIntegralInRange<int>(0, 40) : 0;
  for (int i = 0; i < decimals; ++i)
    put(static_cast<char>('0' + input.ConsumeIntegralInRange<int>(0, 9)));
  if (integerDigits + decimals > 0 && input.ConsumeBool()) {
    put(kExponentLetters[input.ConsumeIntegralInRange<int>(0, 2)], false);
    reference += 'e';
    const int exponentSign = input.ConsumeIntegralInRange<int>(0, 2);
    if (exponentSign != 0) put(exponentSign == 1 ? '-' : '+');
    const int exponentDigits = input.ConsumeIntegralInRange<int>(1, 5);
    for (int i = 0; i < exponentDigits; ++i)
      put(static_cast<char>('0' + input.ConsumeIntegralInRange<int>(0, 9)));
  }
  if (input.ConsumeBool()) text += ' ';
  const double expected =
      integerDigits + decimals == 0 ? 0.0 : std::strtod(reference.c_str(), nullptr);
  const double got = Parse(text);
  FUZZ_CHECK(got == expected, fuzz::Quoted(text) + " gives " + Show(got) + ", strtod of " +
                                  reference + " gives " + Show(expected));
  // Whatever follows a complete number and cannot continue it is not read.
  FUZZ_CHECK(SameValue(Parse(text + "x1"), got) || (got == 0 && Parse(text + "x1") == 0),
             fuzz::Quoted(text) + " followed by x1");
}

void CheckNumberTextOfDouble(double value) {
  if (!std::isfinite(value)) return;
  const std::string text = NumberText(value);
  const std::string report = Show(value) + " written as " + fuzz::Quoted(text);
  FUZZ_CHECK(!text.empty() && text[0] == (value < 0 ? '-' : ' '), report);
  FUZZ_CHECK(text.find_first_not_of(" -+.0123456789E") == std::string::npos, report);
  const std::size_t exponent = text.find('E');
  const std::string mantissa =
      text.substr(1, exponent == std::string::npos ? std::string::npos : exponent - 1);
  if (exponent == std::string::npos) {
    // The plain form: no zero before the point, no trailing zero or point after it.
    FUZZ_CHECK(mantissa.rfind("0.", 0) != 0 && mantissa.back() != '.', report);
    if (mantissa.find('.') != std::string::npos)
      FUZZ_CHECK(mantissa.back() != '0', "trailing zero, " + report);
  }
  const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
  std::size_t significant = 0;
  if (firstSignificant != std::string::npos) {
    for (std::size_t i = firstSignificant; i < mantissa.size(); ++i)
      significant += mantissa[i] != '.';
  }
  FUZZ_CHECK(significant <= 15, report);
  // The value at 15 significant digits, rounded by the C library.
  char rounded[64];
  std::snprintf(rounded, sizeof rounded, "%.14e", value);
  const double expected = std::strtod(rounded, nullptr);
  const double back = Parse(text);
  FUZZ_CHECK(back == expected, report + " reads back as " + Show(back) + ", not " + Show(expected));
}

void CheckNumberTextOfInteger(std::int32_t value) {
  const std::string text = NumberText(static_cast<int>(value));
  const std::string expected =
      (value < 0 ? "-" : " ") + std::to_string(std::llabs(static_cast<long long>(value)));
  FUZZ_CHECK(text == expected, std::to_string(value) + " written as " + fuzz::Quoted(text));
  FUZZ_CHECK(Parse(text) == value, text);
}

// The value as the decimal of `significant` digits that the C library prints, then rounded to
// the pattern's decimals, a half away from zero, digit by digit as on paper.
std::string ReferenceFormat(double value, int significant, NumberPattern pattern) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.*e", significant - 1, std::fabs(value));
  std::string digits;
  const char* at = printed;
  for (; *at != 'e'; ++at) {
    if (*at != '.') digits += *at;
  }
  int integerDigits = std::atoi(at + 1) + 1;
  if (integerDigits < 0) {
    digits.insert(0, static_cast<std::size_t>(-integerDigits), '0');
    integerDigits = 0;
  }
  const std::size_t keep = static_cast<std::size_t>(integerDigits + pattern.decimals);
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  const bool roundUp = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(0, 1, '1');
      ++integerDigits;
    }
  }
  std::string integer = digits.substr(0, static_cast<std::size_t>(integerDigits));
  const std::string fraction = digits.substr(static_cast<std::size_t>(integerDigits));
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  if (integer.size() < static_cast<std::size_t>(pattern.minIntegerDigits)) {
    integer.insert(0, static_cast<std::size_t>(pattern.minIntegerDigits) - integer.size(), '0');
  }
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + integer + (pattern.decimals > 0 ? "." + fraction : "");
}

template <typename Number>
void CheckFormatted(Number value, std::string_view pattern) {
  if (!std::isfinite(value)) return;
  const NumberPattern parts = ParsePattern(pattern);
  const std::string text = FormatNumber(value, pattern);
  const int significant = sizeof(Number) == sizeof(float) ? 7 : 15;
  const std::string expected = ReferenceFormat(static_cast<double>(value), significant, parts);
  FUZZ_CHECK(text == expected, Show(static_cast<double>(value)) + (significant == 7 ? "f" : "") +
                                   " with " + std::string(pattern) + " written as " +
                                   fuzz::Quoted(text) + ", not " + expected);
  // The unbuffered form writes the same characters and stays within its stated room.
  std::vector<char> buffer(kMaxFormattedLength);
  const char* end = FormatNumberInto(buffer.data(), value, parts);
  FUZZ_CHECK(
      end >= buffer.data() && end - buffer.data() <= kMaxFormattedLength &&
          std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())) == text,
      text);
}

constexpr const char* kPatterns[] = {"0", "00", "0.0", "0.00", "0.000", "0.0000", "00.000"};

// A double from the input: its raw bits, or a decimal of up to ten digits over a power of ten,
// whose halves (2.5, 0.0005) are the cases rounding gets wrong.
double SomeDouble(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) {
    const auto bits = input.ConsumeIntegral<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  const auto digits = input.ConsumeIntegralInRange<std::int64_t>(-9999999999, 9999999999);
  return static_cast<double>(digits) / std::pow(10.0, input.ConsumeIntegralInRange<int>(0, 12));
}

float SomeFloat(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) {
    const auto bits = input.ConsumeIntegral<std::uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  const auto digits = input.ConsumeIntegralInRange<std::int32_t>(-9999999, 9999999);
  return static_cast<float>(static_cast<double>(digits) /
                            std::pow(10.0, input.ConsumeIntegralInRange<int>(0, 8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FuzzedDataProvider input(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      CheckAnyText(input.ConsumeRemainingBytesAsString());
      break;
    case 1:
      CheckPlainDecimal(input);
      break;
    case 2:
      CheckNumberTextOfDouble(SomeDouble(input));
      break;
    case 3:
      CheckNumberTextOfInteger(input.ConsumeIntegral<std::int32_t>());
      break;
    default: {
      const char* pattern = kPatterns[input.ConsumeIntegralInRange<int>(0, 6)];
      if (input.ConsumeBool()) {
        CheckFormatted(SomeFloat(input), pattern);
      } else {
        CheckFormatted(SomeDouble(input), pattern);
      }
      break;
    }
  }
  return 0;
}
