// The passes of one station in a loaded track, as the window's search finds them, with what the
// outputs for other programs need of each: the closest point, its angle, the pass list line and
// the stretch of track points within the maximum distance. One loaded track serves any number of
// stations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "passes/latitude_longitude_cells.h"
#include "passes/pass_details.h"
#include "passes/pass_range.h"
#include "track/track_point.h"

namespace velmora {

struct Station {
  std::string name;      // empty for the station of the command line or of tervane.ini
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  double maxDistKm = 0;  // as given: 0 means 10 km, as in the window
};

struct FoundPass {
  std::int32_t number = 0;      // in the pass list, from 1
  std::int32_t trackIndex = 0;  // the closest point: TrackTable index, the line of conv.dat
  double angle = 0;             // of the closest point from the station (degrees)
  std::string line;             // the pass list line
  PassStretch stretch;          // the track points within the maximum distance
};

struct StationPasses {
  Station station;
  std::vector<FoundPass> passes;
};

// The maximum distance the search works with (km): 0 is taken as 10, as the window does.
double SearchDistanceKm(double maxDistKm);

// The station and the maximum distance its search works with, as the details of its passes and
// their sketches take them.
PassSearchConditions StationConditions(const Station& station);

// The passes of the station, in track order: the same, with the same lines, as the window's
// search lists for that station and maximum distance.
std::vector<FoundPass> FindStationPasses(const TrackTable& track, const Station& station);

// The same, for one of many stations on a track whose cells of latitude and longitude are made
// once.
std::vector<FoundPass> FindStationPasses(const TrackTable& track,
                                         const LatitudeLongitudeCells& cells,
                                         const Station& station);

}  // namespace velmora
