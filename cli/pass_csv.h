// The pass table as CSV (RFC 4180): UTF-8, CR LF after every row, a header row of the column
// names, a field quoted only when it holds a comma, a quote or a line end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/pass_columns.h"

namespace velmora {

// The field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it needs them.
std::string CsvField(std::string_view text);

// The header row of the columns of PassColumns().
std::string PassCsvHeader();

// One row per pass, with the columns of PassColumns().
std::string PassCsvRows(const std::vector<PassRow>& rows);

}  // namespace velmora
