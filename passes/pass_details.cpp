// The details of a pass: each from the track points around the closest one, measured as the pass
// search measures them.
#include "passes/pass_details.h"

#include <cmath>

#include "passes/pass_range.h"
#include "track/track_time.h"

namespace velmora {
namespace {

constexpr double kSecondsPerDay = 86400;

// The instant between an in-range point and its out-of-range neighbour where the angle, taken as
// linear in time between them, equals maxAngle.
double CrossingMjd(const TrackPoint& inside, const TrackPoint& outside,
                   const AngleFromPoint& fromStation, double maxAngle) {
  const double insideAngle = fromStation.Angle(inside.Lon, inside.Lat);
  const double outsideAngle = fromStation.Angle(outside.Lon, outside.Lat);
  const double insideMjd = TrackPointMjd(inside);
  double fraction = (maxAngle - insideAngle) / (outsideAngle - insideAngle);
  // The outside angle is at least maxAngle and the inside one below it, so the fraction lies in
  // (0, 1]; a coordinate that is not a number must not carry the end off the track.
  if (!std::isfinite(fraction)) fraction = 0;
  fraction = std::fmin(1.0, std::fmax(0.0, fraction));
  return insideMjd + fraction * (TrackPointMjd(outside) - insideMjd);
}

// One end of the stretch: `edge` is its last point in range on that side, `beyond` the index of
// the next point outward (0 or TrackCount + 1 where there is none).
RangeEnd EndOfRange(const TrackTable& track, std::int32_t edge, std::int32_t beyond,
                    const AngleFromPoint& fromStation, double maxAngle) {
  const bool onTrack = beyond >= 1 && beyond <= track.TrackCount();
  return EndOfRange(track.Point(edge), onTrack ? &track.Point(beyond) : nullptr, fromStation,
                    maxAngle);
}

}  // namespace

PassSide SideOfPass(double pointLon, double stationLon) {
  double east = std::fmod(pointLon - stationLon, 360.0);  // (-360, 360)
  if (east > 180) east -= 360;
  if (east <= -180) east += 360;
  return east >= 0 ? PassSide::kEast : PassSide::kWest;
}

PassDirection DirectionOfPass(const TrackTable& track, std::int32_t trackIndex) {
  const double here = track.Point(trackIndex).Lat;
  const double before = trackIndex > 1 ? track.Point(trackIndex - 1).Lat : here;
  const double after = trackIndex < track.TrackCount() ? track.Point(trackIndex + 1).Lat : here;
  return DirectionOfPass(before, here, after);
}

PassDirection DirectionOfPass(double latBefore, double latHere, double latAfter) {
  const bool growing = latAfter != latBefore ? latAfter > latBefore : latAfter > latHere;
  return growing ? PassDirection::kAscending : PassDirection::kDescending;
}

RangeEnd EndOfRange(const TrackPoint& edge, const TrackPoint* beyond,
                    const AngleFromPoint& fromStation, double maxAngle) {
  if (beyond == nullptr || !TrackNeighbours(edge, *beyond)) return {TrackPointMjd(edge), false};
  return {CrossingMjd(edge, *beyond, fromStation, maxAngle), true};
}

TimeInRange TimeBetween(const RangeEnd& start, const RangeEnd& end) {
  TimeInRange range;
  range.start = start;
  range.end = end;
  range.seconds = (range.end.mjd - range.start.mjd) * kSecondsPerDay;
  return range;
}

TimeInRange FindTimeInRange(const TrackTable& track, std::int32_t trackIndex,
                            const AngleFromPoint& fromStation, double maxAngle) {
  const PassStretch stretch = FindPassStretch(track, trackIndex, fromStation, maxAngle);
  return TimeBetween(EndOfRange(track, stretch.first, stretch.first - 1, fromStation, maxAngle),
                     EndOfRange(track, stretch.last, stretch.last + 1, fromStation, maxAngle));
}

PassDetails DescribePass(const TrackTable& track, std::int32_t trackIndex, const Station& station,
                         SunEphemeris* sun) {
  const AngleFromPoint fromStation(station.longitude, station.latitude);
  const double maxAngle = station.maxDistKm / kKmPerDegree;
  return DescribePass(track.Point(trackIndex), trackIndex, DirectionOfPass(track, trackIndex),
                      FindTimeInRange(track, trackIndex, fromStation, maxAngle), station, sun);
}

PassDetails DescribePass(const TrackPoint& closest, std::int32_t trackIndex,
                         PassDirection direction, const TimeInRange& range, const Station& station,
                         SunEphemeris* sun) {
  const AngleFromPoint fromStation(station.longitude, station.latitude);
  PassDetails details;
  details.trackIndex = trackIndex;
  details.closestMjd = TrackPointMjd(closest);
  details.angle = fromStation.Angle(closest.Lon, closest.Lat);
  details.distanceKm = DegreesToKm(details.angle);
  details.side = SideOfPass(closest.Lon, station.longitude);
  details.signedDistanceKm =
      details.side == PassSide::kEast ? details.distanceKm : -details.distanceKm;
  details.direction = direction;
  details.range = range;
  details.sunElevation =
      sun != nullptr ? sun->Elevation(details.closestMjd, station.longitude, station.latitude)
                     : SunElevation(details.closestMjd, station.longitude, station.latitude);
  if (details.sunElevation) details.sunClass = SunClassOf(*details.sunElevation);
  details.aux = closest.Aux;
  return details;
}

std::string_view PassSideName(PassSide side) { return side == PassSide::kEast ? "east" : "west"; }

std::string_view PassDirectionName(PassDirection direction) {
  return direction == PassDirection::kAscending ? "ascending" : "descending";
}

}  // namespace velmora
