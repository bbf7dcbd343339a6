// The pass columns and the texts of their values.
#include "cli/pass_columns.h"

#include <charconv>

#include "time/utc_text.h"
#include "track/track_time.h"

namespace velmora {
namespace {

// The pass list line ends with "  r=" and the distance.
constexpr std::string_view kDistanceMark = "r=";
constexpr std::size_t kCoordinateDecimals = 4;  // as conv.dat writes longitudes and latitudes

std::string StationName(const PassRow& row) { return row.station->name; }
std::string PassNumber(const PassRow& row) { return std::to_string(row.pass->number); }
std::string Distance(const PassRow& row) { return DistanceText(*row.pass); }
std::string Latitude(const PassRow& row) { return CoordinateText(row.Closest().Lat); }
std::string Longitude(const PassRow& row) { return CoordinateText(row.Closest().Lon); }
std::string TrackLine(const PassRow& row) { return std::to_string(row.pass->trackIndex); }

}  // namespace

std::vector<PassRow> PassRows(const std::vector<StationPasses>& stations, const TrackTable& track) {
  std::vector<PassRow> rows;
  for (const StationPasses& station : stations) {
    for (const FoundPass& pass : station.passes) rows.push_back({&station.station, &pass, &track});
  }
  return rows;
}

const std::vector<PassColumn>& PassColumns() {
  static const std::vector<PassColumn> columns = {
      {"station", ColumnKind::kText, StationName},
      {"pass", ColumnKind::kInteger, PassNumber},
      {"time_utc", ColumnKind::kText, ClosestTimeText},
      {"distance_km", ColumnKind::kDecimal, Distance},
      {"latitude", ColumnKind::kDecimal, Latitude},
      {"longitude", ColumnKind::kDecimal, Longitude},
      {"line", ColumnKind::kInteger, TrackLine},
  };
  return columns;
}

std::string ClosestTimeText(const PassRow& row) { return IsoUtcText(TrackPointMjd(row.Closest())); }

std::string DistanceText(const FoundPass& pass) {
  const std::size_t mark = pass.line.rfind(kDistanceMark);
  return mark == std::string::npos ? std::string() : pass.line.substr(mark + kDistanceMark.size());
}

std::string CoordinateText(double degrees) {
  char text[400];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed);
  if (written.ec != std::errc()) return std::to_string(degrees);
  std::string result(text, written.ptr);
  if (result.find('.') == std::string::npos) result += '.';
  const std::size_t decimals = result.size() - result.find('.') - 1;
  if (decimals < kCoordinateDecimals) result.append(kCoordinateDecimals - decimals, '0');
  return result;
}

}  // namespace velmora
