// Number text: the conversions between numbers and text that every part of the program shares
// (read in number_parsing.cpp, written in number_formatting.cpp).
// None of them depends on the locale: the decimal mark is always ".".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Reads the number at the start of a text, ignoring blanks, tabs and line feeds wherever they
// stand: an optional sign, digits with at most one ".", an optional exponent (E or D, sign,
// digits), or "&H"/"&O" followed by a hexadecimal or octal integer. Reading stops at the first
// character that cannot continue the number; a text that holds no number gives 0. Never fails
// and never allocates on texts of ordinary length. Overflow gives an infinity of the sign.
double ParseNumber(std::string_view text);

// Reads a whole token as a number (sign, digits, ".", exponent; nothing else, no blanks).
// Gives false when the token is not exactly one finite number.
bool ParseNumberToken(std::string_view token, double& value);

// True when the token is written as a number but lies beyond the range of a double ("1e400"),
// so that a message can say so rather than call it no number at all.
bool IsNumberBeyondDouble(std::string_view token);

// The plain form of a number: a leading blank for 0 or more, "-" otherwise, at most 15
// significant digits, no trailing zeros, no zero before the point below 1 (" .5"), and the
// exponent form (" 1E-05", " 1.5E+16") for very small and very large magnitudes.
std::string NumberText(double value);
std::string NumberText(int value);

// A digit pattern such as "0", "00", "0.000" or "00.000": the zeros before the point are the
// least number of integer digits, the zeros after it the exact number of decimals.
struct NumberPattern {
  int minIntegerDigits = 1;
  int decimals = 0;
};
NumberPattern ParsePattern(std::string_view pattern);

// Writes a number by a pattern. The value is first taken as the decimal it prints as (15
// significant digits for a double, 7 for a single) and then rounded to the pattern's decimals,
// a half away from zero. A negative value that rounds to zero is written without "-".
std::string FormatNumber(double value, std::string_view pattern);
std::string FormatNumber(float value, std::string_view pattern);
std::string FormatNumber(int value, std::string_view pattern);

// The same as FormatNumber, written into a caller's buffer without allocating; gives the end of
// what was written. The buffer needs room for kMaxFormattedLength characters.
inline constexpr int kMaxFormattedLength = 400;
char* FormatNumberInto(char* out, double value, NumberPattern pattern);
char* FormatNumberInto(char* out, float value, NumberPattern pattern);
char* FormatNumberInto(char* out, int value, NumberPattern pattern);

namespace number_text_detail {
// The patterned writing without its exact shortcut, digit by digit from the printed decimal;
// FormatNumberInto must give the same text. For the tests.
char* FormatNumberSlow(char* out, double value, NumberPattern pattern);
char* FormatNumberSlow(char* out, float value, NumberPattern pattern);
}  // namespace number_text_detail

// The text with every "," replaced by ".", so that typed numbers accept either decimal mark.
std::string ToDotDecimal(std::string_view text);

}  // namespace velmora
