// The pass columns and the texts of their values.
#include "cli/pass_columns.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "common/number_text.h"
#include "time/utc_text.h"
#include "track/track_time.h"

namespace velmora {
namespace {

// The pass list line ends with "  r=" and the distance.
constexpr std::size_t kCoordinateDecimals = 4;  // as conv.dat writes longitudes and latitudes
constexpr std::size_t kValue3Decimals = 3;      // as conv.dat writes the third value

// The shortest text that reads back as the value, with at least `minDecimals` decimals.
std::string DecimalText(double value, std::size_t minDecimals) {
  char text[400];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (written.ec != std::errc()) return std::to_string(value);
  std::string result(text, written.ptr);
  if (result.find('.') == std::string::npos) result += '.';
  const std::size_t decimals = result.size() - result.find('.') - 1;
  if (decimals < minDecimals) result.append(minDecimals - decimals, '0');
  return result;
}

std::string StationName(const PassRow& row) { return row.station->name; }
std::string PassNumber(const PassRow& row) { return std::to_string(row.pass->number); }
std::string Distance(const PassRow& row) { return DistanceText(*row.pass); }
std::string Latitude(const PassRow& row) { return CoordinateText(row.Closest().Lat); }
std::string Longitude(const PassRow& row) { return CoordinateText(row.Closest().Lon); }
std::string TrackLine(const PassRow& row) { return std::to_string(row.pass->trackIndex); }

std::string Direction(const PassRow& row) {
  return std::string(PassDirectionName(row.details.direction));
}
std::string Side(const PassRow& row) { return std::string(PassSideName(row.details.side)); }

// The list's distance with the side's sign, so that its size is exactly the distance shown.
std::string SignedDistance(const PassRow& row) {
  const std::string distance = DistanceText(*row.pass);
  return row.details.side == PassSide::kWest ? "-" + distance : distance;
}

std::string RangeEntry(const PassRow& row) { return IsoUtcText(row.details.range.start.mjd); }
std::string RangeExit(const PassRow& row) { return IsoUtcText(row.details.range.end.mjd); }
std::string RangeSeconds(const PassRow& row) {
  return FormatNumber(row.details.range.seconds, "0.0");
}

// Empty where the sun's elevation could not be had: an empty CSV field, null in JSON.
std::string SunElevationText(const PassRow& row) {
  if (!row.details.sunElevation) return {};
  return FormatNumber(*row.details.sunElevation, "0.00");
}
std::string SunClassText(const PassRow& row) {
  if (!row.details.sunElevation) return {};
  return std::string(SunClassName(row.details.sunClass));
}

std::string Value3(const PassRow& row) { return DecimalText(row.details.aux, kValue3Decimals); }

std::string Satellite(const PassRow& row) {
  return row.elements != nullptr ? row.elements->satellite : std::string();
}
std::string CatalogNumber(const PassRow& row) {
  return row.elements != nullptr ? std::to_string(row.elements->catalogNumber) : std::string();
}
std::string ElementsEpoch(const PassRow& row) {
  return row.elements != nullptr ? row.elements->epochUtc : std::string();
}
// At the closest approach, in days with three decimals (a minute and a half).
std::string ElementsAgeText(const PassRow& row) {
  if (row.elements == nullptr) return {};
  return FormatNumber(ElementsAgeDays(*row.elements, TrackPointMjd(row.Closest())), "0.000");
}

}  // namespace

std::vector<PassRow> PassRows(const std::vector<StationPasses>& stations, const TrackTable& track) {
  std::vector<PassRow> rows;
  for (const StationPasses& station : stations) {
    std::vector<PassRow> ofStation = PassRows(station, track);
    rows.insert(rows.end(), ofStation.begin(), ofStation.end());
  }
  return rows;
}

std::vector<PassRow> PassRows(const StationPasses& station, const TrackTable& track,
                              SunEphemeris* sun, const TrackElements* elements) {
  std::vector<PassRow> rows;
  rows.reserve(station.passes.size());
  for (const FoundPass& pass : station.passes) {
    rows.push_back({&station, &pass, &track.Point(pass.trackIndex),
                    DescribePass(track, pass.trackIndex, station.station, sun), elements});
  }
  return rows;
}

std::vector<PassRow> PassRows(const StationPasses& station, std::span<const StreamedPass> passes,
                              const TrackElements& elements) {
  std::vector<PassRow> rows;
  rows.reserve(passes.size());
  for (const StreamedPass& pass : passes) {
    rows.push_back({&station, &pass.found, &pass.closest, pass.details, &elements});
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
      {"direction", ColumnKind::kText, Direction},
      {"side", ColumnKind::kText, Side},
      {"signed_distance_km", ColumnKind::kDecimal, SignedDistance},
      {"range_start_utc", ColumnKind::kText, RangeEntry},
      {"range_end_utc", ColumnKind::kText, RangeExit},
      {"range_s", ColumnKind::kDecimal, RangeSeconds},
      {"sun_elevation_deg", ColumnKind::kDecimal, SunElevationText},
      {"sun_class", ColumnKind::kName, SunClassText},
      {"value3", ColumnKind::kDecimal, Value3},
      {"satellite", ColumnKind::kName, Satellite},
      {"catalog_number", ColumnKind::kInteger, CatalogNumber},
      {"elements_epoch_utc", ColumnKind::kName, ElementsEpoch},
      {"elements_age_days", ColumnKind::kDecimal, ElementsAgeText},
  };
  return columns;
}

std::string ClosestTimeText(const PassRow& row) { return IsoUtcText(TrackPointMjd(row.Closest())); }

std::string DistanceText(const FoundPass& pass) { return PassDistanceText(pass.angle); }

std::string CoordinateText(double degrees) { return DecimalText(degrees, kCoordinateDecimals); }

}  // namespace velmora
