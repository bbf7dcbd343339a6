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

// The object of one row as it stands in the indented array, as nlohmann-json indents an object
// one level down: its members, each on a line of its own, and their values written by the
// library (escaped, numbers in its shortest form). Only the frame is put together here, which
// spares building an object for every row.
std::string RowObjectText(const PassRow& row) {
  const std::string memberIndent(2 * kIndent, ' ');
  std::string text = std::string(kIndent, ' ') + "{\n";
  const std::vector<PassColumn>& columns = PassColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The station names are checked as UTF-8 when they are read; anything else would be
    // replaced rather than stop the output.
    const std::string value =
        ColumnValue(columns[i].kind, columns[i].value(row))
            .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text.append(memberIndent).append("\"").append(columns[i].name).append("\": ").append(value);
    text += i + 1 < columns.size() ? ",\n" : "\n";
  }
  return text.append(kIndent, ' ').append("}");
}

}  // namespace

std::string PassJsonWriter::Rows(const std::vector<PassRow>& rows) {
  std::string text;
  for (const PassRow& row : rows) {
    text += anyRow_ ? ",\n" : "[\n";
    anyRow_ = true;
    text += RowObjectText(row);
  }
  return text;
}

std::string PassJsonWriter::End() const { return anyRow_ ? "\n]\n" : "[]\n"; }

std::string PassJsonText(const std::vector<PassRow>& rows) {
  PassJsonWriter writer;
  std::string text = writer.Rows(rows);
  return text + writer.End();
}

}  // namespace velmora
