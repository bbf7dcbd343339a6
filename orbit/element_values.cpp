// Element values: reading their numbers and checking their ranges.
#include "orbit/element_values.h"

#include <charconv>
#include <cmath>

#include "common/translation.h"
#include "time/civil_date.h"

namespace velmora {
namespace {

// Turns the text of element fields into numbers and judges those numbers in separate steps. The
// two parsers first check the characters, then convert, and write their output only on success, so
// a refused text leaves the caller's variable as it was. The range checks work on the converted
// number and return a translated reason, or nullptr when there is none. TextLines and the message
// builders supply the position and wording that a refusal is shown with.
constexpr std::size_t kShownLength = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns `at` itself when no digit stands there, which is how the callers tell an empty run of
// digits from a filled one.
std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// Whether the text is exactly sign, digits, point, digits, exponent as ParseDecimal takes it:
// std::from_chars alone would also take "inf", "nan" and hexadecimal digits after "0x".
bool IsDecimalText(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t integerEnd = SkipDigits(text, at);
  bool digits = integerEnd > at;
  at = integerEnd;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, at + 1);
    // Digits on either side of the point are enough: "5." and ".5" pass, while "." alone is
    // refused below.
    digits = digits || fractionEnd > at + 1;
    at = fractionEnd;
  }
  if (!digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentEnd = SkipDigits(text, at);
    // Refuses "1e" and "1e+", where an exponent is begun but has no digits.
    if (exponentEnd == at) return false;
    at = exponentEnd;
  }
  return at == text.size();
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
  if (!IsDecimalText(text)) return false;
  // std::from_chars takes a leading minus but no plus, so "+0.5" would fail without this. The text
  // has at least one character here, because IsDecimalText demands a digit.
  if (text.front() == '+') text.remove_prefix(1);
  double parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The form is already right, so this mainly catches size: "1e999" is well formed but comes back
  // as out of range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

bool ParseDigits(std::string_view text, long largest, long& value) {
  // The digit check keeps out "-5", which std::from_chars would accept for a signed long.
  if (text.empty() || SkipDigits(text, 0) != text.size()) return false;
  long parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // A number too long for a long is caught by the error code, so the comparison with `largest`
  // sees only a converted value.
  if (error != std::errc() || end != text.data() + text.size() || parsed > largest) return false;
  value = parsed;
  return true;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  // For " 12\t" the first other character is at 1 and the last at 2, giving a length of 2.
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

const char* RangeFault(RangedValue which, double value) {
  switch (which) {
    case RangedValue::kInclination:
      // The tests are written as what is allowed, so a NaN fails each comparison and gets the
      // reason too.
      return value >= 0 && value <= 180 ? nullptr : Tr("должно быть от 0 до 180");
    case RangedValue::kEccentricity:
      return value >= 0 && value < 1 ? nullptr : Tr("должно быть не меньше 0 и меньше 1");
    case RangedValue::kMeanMotion:
      return value > 0 ? nullptr : Tr("должно быть больше 0");
    case RangedValue::kRaan:
    case RangedValue::kArgOfPerigee:
    case RangedValue::kMeanAnomaly:
      return value >= -360 && value <= 360 ? nullptr : Tr("должно быть от -360 до 360");
  }
  return nullptr;
}

const char* EpochDayFault(int year, double day) {
  // In 2020 the difference is 366, so 366.99 still lies in the year and 367 does not.
  const std::int64_t daysInYear = DayNumberOfDate(year + 1, 1, 1) - DayNumberOfDate(year, 1, 1);
  if (day >= 1 && day < static_cast<double>(daysInYear + 1)) return nullptr;
  return daysInYear == 366
             ? Tr("день года должен быть не меньше 1 и меньше 367 в високосном году")
             : Tr("день года должен быть не меньше 1 и меньше 366 в невисокосном году");
}

double ElementSet::*MemberOf(RangedValue which) {
  switch (which) {
    case RangedValue::kInclination:
      return &ElementSet::inclination;
    case RangedValue::kRaan:
      return &ElementSet::raan;
    case RangedValue::kEccentricity:
      return &ElementSet::eccentricity;
    case RangedValue::kArgOfPerigee:
      return &ElementSet::arg_of_perigee;
    case RangedValue::kMeanAnomaly:
      return &ElementSet::mean_anomaly;
    case RangedValue::kMeanMotion:
      // Leaves the switch for the return below, which also gives every path a result.
      break;
  }
  return &ElementSet::mean_motion;
}

bool TextLines::Next(std::string_view& line) {
  // A line end at the very end of the text opens no further line: "a\n" gives one line, "a\n\nb"
  // three, the second empty.
  if (at_ >= text_.size()) return false;
  const std::size_t end = text_.find_first_of("\r\n", at_);
  ++number_;
  if (end == std::string_view::npos) {
    line = text_.substr(at_);
    at_ = text_.size();
    return true;
  }
  line = text_.substr(at_, end - at_);
  at_ = end + 1;
  // Without this step CR LF would count as two line ends, and the line numbers in messages would
  // run ahead.
  if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
  return true;
}

std::string AtLine(std::string_view fileName, int line, std::string_view what) {
  return FillIn(Tr("Файл {file}, строка {line}: {what}"),
                {{"file", fileName}, {"line", std::to_string(line)}, {"what", what}});
}

std::string AtRecord(std::string_view fileName, int record, std::string_view what) {
  return FillIn(Tr("Файл {file}, запись {record}: {what}"),
                {{"file", fileName}, {"record", std::to_string(record)}, {"what", what}});
}

std::string ShownText(std::string_view text) {
  std::string shown;
  // Works byte by byte, so a Cyrillic letter in UTF-8 shows as two question marks.
  for (const char ch : text.substr(0, kShownLength)) shown += (ch >= ' ' && ch <= '~') ? ch : '?';
  if (text.size() > kShownLength) shown += "...";
  return shown;
}

}  // namespace velmora
