// The JSON writer, on nlohmann::json; its ordered form keeps the members in column order.
#include "cli/pass_json.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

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

constexpr int kIndent = 2;

}  // namespace

std::string PassJsonText(const std::vector<PassRow>& rows) {
  const std::vector<PassColumn>& columns = PassColumns();
  nlohmann::ordered_json document = nlohmann::ordered_json::array();
  for (const PassRow& row : rows) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const PassColumn& column : columns) {
      object[std::string(column.name)] = ColumnValue(column.kind, column.value(row));
    }
    document.push_back(std::move(object));
  }
  // The station names are checked as UTF-8 when they are read; anything else would be replaced
  // rather than stop the output.
  return document.dump(kIndent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
         "\n";
}

}  // namespace velmora
