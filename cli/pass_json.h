// The pass table as one JSON document: an array with one object per pass, its members the
// columns of PassColumns() in their order; numbers are numbers, times and names strings.
#pragma once

#include <string>
#include <vector>

#include "cli/pass_columns.h"

namespace velmora {

// The document, indented by two blanks, with a line feed at its end.
std::string PassJsonText(const std::vector<PassRow>& rows);

}  // namespace velmora
