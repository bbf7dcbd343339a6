// Element values: the numbers of an element set read from their text, and the ranges every set
// keeps whatever form it came in. Shared by the TLE and the OMM readers, so that the same values
// give the same doubles and the same refusals in every form.
#pragma once

#include <string>
#include <string_view>

#include "orbit/element_set.h"

namespace velmora {

// A decimal number: an optional sign, digits with at most one point, an optional exponent
// (e or E, sign, digits); nothing else, no blanks. The value is the double nearest to the
// decimal, so ".1845686" and "1845686" read with its implied point give the same double. False
// for anything else and for a value beyond the double range.
bool ParseDecimal(std::string_view text, double& value);

// A whole number of digits only, at most `largest`; false otherwise.
bool ParseDigits(std::string_view text, long largest, long& value);

// The text without the UTF-8 byte order mark that some programs write at a text's start.
std::string_view WithoutByteOrderMark(std::string_view text);

// The text without blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// The values whose range a set must keep, whatever its form (EpochDayFault below checks the one
// rule that involves the year).
enum class RangedValue {
  kInclination,
  kRaan,
  kEccentricity,
  kArgOfPerigee,
  kMeanAnomaly,
  kMeanMotion,
};

// Why the value cannot stand ("должно быть от 0 до 180", in the current language), or nullptr
// when it can.
const char* RangeFault(RangedValue which, double value);

// Why the day of the year (1.0 is 1 January 00:00) does not lie within the year, or nullptr.
const char* EpochDayFault(int year, double day);

// The member of a set that holds the value.
double ElementSet::*MemberOf(RangedValue which);

// "Файл <name>, строка 12: <what>" and "Файл <name>, запись 3: <what>": every message of a set.
std::string AtLine(std::string_view fileName, int line, std::string_view what);
std::string AtRecord(std::string_view fileName, int record, std::string_view what);

// The lines of a text one after the other, numbered from 1; a line ends with LF, CR LF or a
// lone CR, none of which the line holds.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line);
  int Number() const { return number_; }  // of the line Next gave last

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// A field's text as a message shows it: unprintable bytes as "?", cut at 40 characters.
std::string ShownText(std::string_view text);

}  // namespace velmora
