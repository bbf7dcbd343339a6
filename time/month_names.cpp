// Month abbreviations: the printed table and the lookup of a source month.
#include "time/month_names.h"

namespace velmora {

namespace {

// What a month without an abbreviation prints as, so that its line still shows the other fields.
constexpr std::string_view kUnknownMonth = "???";

// The three characters of an abbreviation as one number, so that a month is found by twelve
// comparisons of numbers instead of twelve comparisons of texts: the import looks up the month
// of every record.
constexpr std::uint32_t PackedAbbreviation(char first, char second, char third) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(first)) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(second)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(third)) << 16;
}

constexpr std::array<std::uint32_t, 12> PackedMonthNames() {
  std::array<std::uint32_t, 12> packed{};
  for (std::size_t i = 0; i < MonthNames.size(); ++i) {
    packed[i] = PackedAbbreviation(MonthNames[i][0], MonthNames[i][1], MonthNames[i][2]);
  }
  return packed;
}

constexpr std::array<std::uint32_t, 12> kPackedMonthNames = PackedMonthNames();

}  // namespace

std::int16_t MonthNumber(std::string_view text) {
  if (text.size() != 3) return 0;
  const std::uint32_t packed = PackedAbbreviation(text[0], text[1], text[2]);
  for (std::size_t i = 0; i < kPackedMonthNames.size(); ++i) {
    if (packed == kPackedMonthNames[i]) return static_cast<std::int16_t>(i + 1);
  }
  return 0;
}

std::string_view MonthAbbreviation(int month) {
  if (month < 1 || month > 12) return kUnknownMonth;
  return MonthNames[static_cast<std::size_t>(month - 1)];
}

}  // namespace velmora
