// The stretch of a pass: the run of consecutive track points around a pass's closest point that
// lie within the maximum distance of the station. Neighbours are counted as the pass search
// counts them: less than 11 seconds apart; a larger gap, or an end of the track, ends the run.
#pragma once

#include <cstdint>

#include "passes/angular_distance.h"
#include "track/track_point.h"

namespace velmora {

struct PassStretch {
  std::int32_t first = 0;  // TrackTable index of the first point within the maximum distance
  std::int32_t last = 0;   // TrackTable index of the last one
};

// Whether two track points follow one another on the track: less than 11 seconds apart, as the
// pass search takes its neighbouring candidates. A larger gap means points are missing between.
bool TrackNeighbours(const TrackPoint& a, const TrackPoint& b);

// The stretch that holds `closestIndex` (1 to TrackCount), whose point must itself lie nearer
// than `maxAngle` (degrees) to the station. Points are in range when their angle from the
// station is less than `maxAngle`, as the pass search takes a pass.
PassStretch FindPassStretch(const TrackTable& track, std::int32_t closestIndex,
                            const AngleFromPoint& fromStation, double maxAngle);

}  // namespace velmora
