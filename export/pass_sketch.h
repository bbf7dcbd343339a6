// The sketch of one pass as the station sees it from above: the track around the closest point
// on a plane of kilometres east and north of the station (azimuthal equidistant: every point at
// its true distance and direction from the station), cut to a square around the circle of the
// maximum distance, with the closest point, UT ticks along the track and a scale. The SVG picture
// (export/pass_sketch_svg.h) and the window's tooltip draw this one geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "passes/pass_details.h"
#include "track/track_point.h"

namespace velmora {

struct SketchPoint {
  double eastKm = 0;
  double northKm = 0;
};

// A mark across the track at a whole UT second.
struct SketchTick {
  SketchPoint at;
  SketchPoint along;  // unit vector in the direction of flight there
  std::string label;  // the UT time of day, "08:14:30"
};

struct PassSketch {
  double maxDistKm = 0;   // radius of the range circle
  double halfSideKm = 0;  // the square shown reaches this far east, west, north and south
  // The track within the square, as connected pieces in time order (a gap in the track, or a
  // stretch outside the square, separates two pieces).
  std::vector<std::vector<SketchPoint>> trackPieces;
  SketchPoint closest;
  double distanceKm = 0;  // the pass list's r
  std::vector<SketchTick> ticks;
  double scaleKm = 0;   // length of the scale bar
  std::string caption;  // "16.06.2013 08:14:30.000 UT  r=218.95 км"
};

// The sketch of the pass whose closest point is `trackIndex`, found by a search under
// `station` (see DescribePass).
PassSketch SketchPass(const TrackTable& track, std::int32_t trackIndex, const Station& station);

// Where the point at lon, lat (degrees) lies on the station's plane: at its great-circle
// distance from the station (as the pass list measures it), in its direction from the station.
SketchPoint ProjectFromStation(const AngleFromPoint& fromStation, double stationLon,
                               double stationLat, double lon, double lat);

// The seconds between UT ticks: the shortest of 1, 2, 5, 10, 15, 20, 30 s, 1, 2, 5, 10, 20,
// 30 min, 1 h that puts at most 6 ticks on `spanSeconds`.
double TickIntervalSeconds(double spanSeconds);

// A round length (1, 2 or 5 times a power of ten, km) no longer than half of `halfSideKm`.
double ScaleBarKm(double halfSideKm);

}  // namespace velmora
