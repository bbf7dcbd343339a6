// What a station asks of a pass beyond its line in the pass list, from the track alone: the
// instant of the closest approach, the side of the station the track passes on, the direction of
// the pass, the time the satellite stays within the maximum distance, the sun at the station and
// the track's third value at the closest point.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "passes/angular_distance.h"
#include "passes/station.h"
#include "passes/sun_elevation.h"
#include "track/track_point.h"

namespace velmora {

enum class PassSide { kEast, kWest };
enum class PassDirection { kAscending, kDescending };

// One end of the time in range.
struct RangeEnd {
  double mjd = 0;  // Modified Julian Date (days, UT)
  // True where the distance crosses the maximum distance between two neighbouring points; false
  // where the track ends, or has a gap, while the satellite is still in range: the end is then
  // that last point, not a guess beyond it.
  bool crossing = false;
};

// The time the satellite stays within the maximum distance during one pass.
struct TimeInRange {
  RangeEnd start;
  RangeEnd end;
  double seconds = 0;  // from start to end
};

struct PassDetails {
  std::int32_t trackIndex = 0;  // TrackTable index of the closest point
  double closestMjd = 0;        // the closest point's instant, as the pass search takes it
  double angle = 0;             // great-circle angle from the station (degrees)
  double distanceKm = 0;        // the pass list's r, unrounded
  PassSide side = PassSide::kEast;
  double signedDistanceKm = 0;  // distanceKm, negative when the track passes west
  PassDirection direction = PassDirection::kAscending;
  TimeInRange range;
  std::optional<double> sunElevation;    // geometric, degrees; empty where it cannot be had
  SunClass sunClass = SunClass::kNight;  // of sunElevation, when there is one
  double aux = 0;                        // the third value of the closest point, as loaded
};

// The details of the pass whose closest point is `trackIndex` (2 to TrackCount - 1 for any pass
// the search finds), found by a search of `station`: the closest point lies nearer than
// the maximum distance. With `sun`, the sun's elevation comes from that ephemeris (a table of
// many passes), otherwise from SunElevation.
PassDetails DescribePass(const TrackTable& track, std::int32_t trackIndex, const Station& station,
                         SunEphemeris* sun = nullptr);

// The same from what the track gives around the closest point: its direction and its time in
// range, for a search that never holds the whole track.
PassDetails DescribePass(const TrackPoint& closest, std::int32_t trackIndex,
                         PassDirection direction, const TimeInRange& range, const Station& station,
                         SunEphemeris* sun = nullptr);

// East when the point's longitude lies east of the station's, taken the short way round across
// the 180th meridian; a point on the station's meridian (or exactly opposite it) counts as east.
PassSide SideOfPass(double pointLon, double stationLon);

// Ascending when the latitude grows through the point: the latitude of the point after it
// against that of the point before it, or, where those are equal, against its own. A point at an
// end of the track stands in for its missing neighbour. Never growing counts as descending.
PassDirection DirectionOfPass(const TrackTable& track, std::int32_t trackIndex);

// The same from the latitudes of the point before, the point itself and the point after.
PassDirection DirectionOfPass(double latBefore, double latHere, double latAfter);

// The time in range of the pass whose closest point is `trackIndex`: over the stretch of the
// pass (FindPassStretch), each end is where the angle from the station reaches `maxAngle`
// (degrees), by linear interpolation of the angle in time between the last point in range and
// its neighbour beyond; at an end of the track or a gap the stretch's own end point.
TimeInRange FindTimeInRange(const TrackTable& track, std::int32_t trackIndex,
                            const AngleFromPoint& fromStation, double maxAngle);

// One end of the time in range: `edge` is the stretch's last point in range on that side,
// `beyond` the next point outward, or nullptr where the track has none.
RangeEnd EndOfRange(const TrackPoint& edge, const TrackPoint* beyond,
                    const AngleFromPoint& fromStation, double maxAngle);

// The time in range between the two ends.
TimeInRange TimeBetween(const RangeEnd& start, const RangeEnd& end);

// The names files for other programs use: "east"/"west", "ascending"/"descending".
std::string_view PassSideName(PassSide side);
std::string_view PassDirectionName(PassDirection direction);

}  // namespace velmora
