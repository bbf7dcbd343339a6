// The search of one station in a loaded track, which the window's search and velmora-cli both
// run: each pass with its closest point, its angle, its pass list line and its stretch. One loaded
// track serves any number of stations, through its cells of latitude and longitude.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "passes/latitude_longitude_cells.h"
#include "passes/pass_range.h"
#include "passes/station.h"
#include "track/track_point.h"

namespace velmora {

struct FoundPass {
  std::int32_t number = 0;      // in the pass list, from 1
  std::int32_t trackIndex = 0;  // the closest point: TrackTable index, the line of conv.dat
  double angle = 0;             // of the closest point from the station (degrees)
  std::string line;             // the pass list line
  PassStretch stretch;          // the track points within the maximum distance (see below)
};

// The passes of a station of a stations file, or of the one station of the options.
struct StationPasses {
  std::string name;  // empty for the station of the command line or of tervane.ini
  Station station;
  std::vector<FoundPass> passes;
};

// Whether the stretch of each pass is found. The window's pass list needs none; a stretch runs
// as far as the maximum distance reaches, and the window takes a distance of any size.
enum class PassStretches { kFound, kNotFound };

// The passes of the station, in track order: the same, with the same lines, as the window's
// search lists for that station and maximum distance.
std::vector<FoundPass> FindStationPasses(const TrackTable& track, const Station& station,
                                         PassStretches stretches = PassStretches::kFound);

// The same, for one of many stations on a track whose cells of latitude and longitude are made
// once.
std::vector<FoundPass> FindStationPasses(const TrackTable& track,
                                         const LatitudeLongitudeCells& cells,
                                         const Station& station);

}  // namespace velmora
