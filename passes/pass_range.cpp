// The stretch of a pass: walks from the closest point back and forth while the points stay in
// range and follow one another on the track.
#include "passes/pass_range.h"

#include <cmath>

#include "track/track_time.h"

namespace velmora {
namespace {

// Two points at least this far apart in time (days, 11 s) are not neighbours on the track.
constexpr double kTimeGapLimit = 11.0 / 86400;

bool InRange(const TrackPoint& point, const AngleFromPoint& fromStation, double maxAngle) {
  return fromStation.Angle(point.Lon, point.Lat) < maxAngle;
}

}  // namespace

bool TrackNeighbours(const TrackPoint& a, const TrackPoint& b) {
  return std::abs(TrackPointMjd(a) - TrackPointMjd(b)) < kTimeGapLimit;
}

PassStretch FindPassStretch(const TrackTable& track, std::int32_t closestIndex,
                            const AngleFromPoint& fromStation, double maxAngle) {
  PassStretch stretch{closestIndex, closestIndex};
  while (stretch.first > 1) {
    const TrackPoint& before = track.Point(stretch.first - 1);
    if (!TrackNeighbours(before, track.Point(stretch.first)) ||
        !InRange(before, fromStation, maxAngle)) {
      break;
    }
    --stretch.first;
  }
  while (stretch.last < track.TrackCount()) {
    const TrackPoint& after = track.Point(stretch.last + 1);
    if (!TrackNeighbours(track.Point(stretch.last), after) ||
        !InRange(after, fromStation, maxAngle)) {
      break;
    }
    ++stretch.last;
  }
  return stretch;
}

}  // namespace velmora
