// The columns of the pass tables for other programs (CSV and JSON): each has a fixed name, a
// kind and the text of its value for one pass. Columns are only ever added at the end, so a
// program that reads the first ones keeps working; the writers take whatever this table holds.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "passes/pass_details.h"
#include "passes/station_search.h"
#include "passes/streamed_pass_search.h"
#include "track/conv_dat_elements.h"
#include "track/track_point.h"

namespace velmora {

// One pass of one station, as the tables show it.
struct PassRow {
  const StationPasses* station = nullptr;
  const FoundPass* pass = nullptr;
  const TrackPoint* closest = nullptr;  // the pass's closest point
  PassDetails details;                  // of the pass under its station's search
  // The elements of a track computed from them (conv.dat.elements matching conv.dat, or the
  // satellite of a run on element sets), or none.
  const TrackElements* elements = nullptr;

  const TrackPoint& Closest() const { return *closest; }
};

// The rows of the stations in their order, each station's passes in track order, with their
// details.
std::vector<PassRow> PassRows(const std::vector<StationPasses>& stations, const TrackTable& track);

// The rows of one station; with `sun`, the sun's elevations come from that ephemeris, which a
// table of many stations keeps across them.
std::vector<PassRow> PassRows(const StationPasses& station, const TrackTable& track,
                              SunEphemeris* sun = nullptr, const TrackElements* elements = nullptr);

// The rows of one station's passes found by a streamed search, whose details they carry, in the
// track of the satellite of `elements`: the line is the record's number in that track.
std::vector<PassRow> PassRows(const StationPasses& station, std::span<const StreamedPass> passes,
                              const TrackElements& elements);

enum class ColumnKind {
  kText,     // a string in JSON
  kInteger,  // a number in JSON, written as its digits
  kDecimal,  // a number in JSON; the text is a decimal with a point, or empty for null
  kName,     // a string in JSON, or null where the text is empty (a value that is not there)
};

struct PassColumn {
  std::string_view name;
  ColumnKind kind;
  std::string (*value)(const PassRow& row);
};

// station, pass, time_utc, distance_km, latitude, longitude, line, then direction, side,
// signed_distance_km, range_start_utc, range_end_utc, range_s, sun_elevation_deg, sun_class,
// value3, then satellite, catalog_number, elements_epoch_utc and elements_age_days (empty, null in
// JSON, for a track that was not computed from elements), in this order.
const std::vector<PassColumn>& PassColumns();

// The instant of the pass's closest approach, "2013-06-16T08:14:30.000Z".
std::string ClosestTimeText(const PassRow& row);

// The distance of the pass in km as the pass list shows it ("218.95").
std::string DistanceText(const FoundPass& pass);

// A coordinate with the digits conv.dat holds: at least four decimals, more where the value
// has them.
std::string CoordinateText(double degrees);

}  // namespace velmora
