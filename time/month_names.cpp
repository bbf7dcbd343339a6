// Month abbreviations: the printed table and the lookup of a source month.
#include "time/month_names.h"

namespace velmora {

namespace {

// What a month without an abbreviation prints as, so that its line still shows the other fields.
constexpr std::string_view kUnknownMonth = "???";

}  // namespace

std::int16_t MonthNumber(std::string_view text) {
  for (std::size_t i = 0; i < MonthNames.size(); ++i) {
    if (text == MonthNames[i]) return static_cast<std::int16_t>(i + 1);
  }
  return 0;
}

std::string_view MonthAbbreviation(int month) {
  if (month < 1 || month > 12) return kUnknownMonth;
  return MonthNames[static_cast<std::size_t>(month - 1)];
}

}  // namespace velmora
