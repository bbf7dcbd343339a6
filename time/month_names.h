// Month abbreviations "Jan" to "Dec": the table the pass list and the KML labels print months
// with, and the lookup the import reads source months with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

// Index m - 1 holds the abbreviation of month m. A constant table: nothing needs to fill it
// before the first pass line or label is printed.
inline constexpr std::array<std::string_view, 12> MonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number of the month whose abbreviation is exactly the text, with case ("Jun" gives 6,
// "JUN" gives 0), or 0 when none is.
std::int16_t MonthNumber(std::string_view text);

// What a month prints as: its MonthNames entry, or "???" for a month outside 1 to 12, which
// has none (a track whose source month was not recognised carries month 0).
std::string_view MonthAbbreviation(int month);

}  // namespace velmora
