// The CSV writer.
#include "cli/pass_csv.h"

namespace velmora {
namespace {

constexpr std::string_view kRowEnd = "\r\n";

}  // namespace

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string PassCsvHeader() {
  const std::vector<PassColumn>& columns = PassColumns();
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += ',';
    text += CsvField(columns[i].name);
  }
  text += kRowEnd;
  return text;
}

std::string PassCsvRows(const std::vector<PassRow>& rows) {
  const std::vector<PassColumn>& columns = PassColumns();
  std::string text;
  for (const PassRow& row : rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) text += ',';
      text += CsvField(columns[i].value(row));
    }
    text += kRowEnd;
  }
  return text;
}

}  // namespace velmora
