// The JSON writer, on nlohmann::json; its ordered form keeps the members in column order.
#include "cli/pass_json.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

constexpr int kIndent = 2;

// A column's value as JSON. The numbers are read back from their texts, so JSON and CSV give
// the same value; a text that is not a number (an empty one: a value that is not there) becomes
// null.
nlohmann::ordered_json ColumnValue(ColumnKind kind, const std::string& text) {
  const char* const end = text.data() + text.size();
  switch (kind) {
    case ColumnKind::kText:
      return text;
    case ColumnKind::kName:
      if (text.empty()) return nullptr;
      return text;
    case ColumnKind::kInteger: {
      std::int64_t value = 0;
      const auto read = std::from_chars(text.data(), end, value);
      if (read.ec == std::errc() && read.ptr == end) return value;
      return nullptr;
    }
    case ColumnKind::kDecimal: {
      double value = 0;
      const auto read = std::from_chars(text.data(), end, value);
      if (read.ec == std::errc() && read.ptr == end) return value;
      return nullptr;
    }
  }
  return nullptr;
}

// The objects of the rows as they stand in the indented array, as nlohmann-json indents an
// object one level down: their members, each on a line of its own, and their values written by
// the library (escaped, numbers in its shortest form). Only the frame is put together here. The
// library writes all the values of the rows at once, as one array with a value on each line (a
// line feed in a string is escaped, so it never ends a line), which spares setting up its writer
// for every value.
std::string RowObjectsText(const std::vector<PassRow>& rows) {
  const std::vector<PassColumn>& columns = PassColumns();
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  values.get_ref<nlohmann::ordered_json::array_t&>().reserve(rows.size() * columns.size());
  for (const PassRow& row : rows) {
    for (const PassColumn& column : columns) {
      values.push_back(ColumnValue(column.kind, column.value(row)));
    }
  }
  // The station names are checked as UTF-8 when they are read; anything else would be replaced
  // rather than stop the output.
  const std::string written =
      values.dump(0, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  const std::string memberIndent(2 * kIndent, ' ');
  std::string text;
  text.reserve(written.size() * 2);
  std::size_t at = written.find('\n') + 1;  // after "["
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) text += ",\n";
    text.append(kIndent, ' ').append("{\n");
    for (std::size_t i = 0; i < columns.size(); ++i) {
      std::size_t end = written.find('\n', at);
      // Every value but the last of all is followed by the array's ",".
      const std::size_t valueEnd = written[end - 1] == ',' ? end - 1 : end;
      text.append(memberIndent).append("\"").append(columns[i].name).append("\": ");
      text.append(written, at, valueEnd - at);
      text += i + 1 < columns.size() ? ",\n" : "\n";
      at = end + 1;
    }
    text.append(kIndent, ' ').append("}");
  }
  return text;
}

}  // namespace

std::string PassJsonWriter::Rows(const std::vector<PassRow>& rows) {
  if (rows.empty()) return {};
  std::string text = anyRow_ ? ",\n" : "[\n";
  anyRow_ = true;
  return text + RowObjectsText(rows);
}

std::string PassJsonWriter::End() const { return anyRow_ ? "\n]\n" : "[]\n"; }

std::string PassJsonText(const std::vector<PassRow>& rows) {
  PassJsonWriter writer;
  std::string text = writer.Rows(rows);
  return text + writer.End();
}

}  // namespace velmora
