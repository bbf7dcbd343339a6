// Two-line element sets (TLE): the standard column layout of line 1 and line 2, with an optional
// name line before them (which may start with "0 "), any number of sets a file. Implied decimal
// points and exponent fields ("-11606-4" is -0.11606e-4) are read as the decimals they stand for,
// the checksum of each line is checked, the two-digit epoch year is 1957 to 2056, and catalogue
// numbers may be Alpha-5 ("A0000" is 100000; I and O are not used).
#pragma once

#include <string_view>

#include "orbit/element_set_reader.h"

namespace velmora {

// Whether the text's first set (blank lines and "#" comment lines aside, a name line allowed
// before it) is shaped as a TLE: "1 " and the epoch's decimal point in column 24, then "2 " and
// the inclination's decimal point in column 12.
bool StartsWithTle(std::string_view text);

// Reads the TLE sets of a text into `result`: each good set into `sets`, a message for each
// faulty one (and for each line that belongs to no set) into `faults`.
void ReadTleSets(std::string_view text, std::string_view fileName,
                 const ElementReadOptions& options, ElementSetsRead& result);

}  // namespace velmora
