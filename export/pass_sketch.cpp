// The geometry of a pass sketch: the track points around the closest one are put on the
// station's plane, the track is cut to the square shown (times carried along, so that the UT
// ticks fall where the satellite is at those seconds, linear in time between two points).
#include "export/pass_sketch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "common/number_text.h"
#include "common/translation.h"
#include "passes/pass_details_text.h"
#include "passes/pass_range.h"
#include "track/track_time.h"

namespace velmora {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kSquareOverCircle = 1.25;  // the square reaches a quarter beyond the circle
constexpr std::int32_t kMostPointsEachWay = 2000;
constexpr double kMostTicks = 6;

// A point of the plane with its time (seconds from the closest point).
struct TimedPoint {
  double x = 0;  // km east
  double y = 0;  // km north
  double t = 0;  // s
};

TimedPoint Between(const TimedPoint& a, const TimedPoint& b, double u) {
  return {a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.t + u * (b.t - a.t)};
}

// The part [u0, u1] of the segment a-b that lies within the square |x|, |y| <= half
// (Liang-Barsky); none where the segment misses it.
std::optional<std::pair<double, double>> ClipToSquare(const TimedPoint& a, const TimedPoint& b,
                                                      double half) {
  double u0 = 0;
  double u1 = 1;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x + half, half - a.x, a.y + half, half - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      u0 = std::max(u0, r);
    } else {
      u1 = std::min(u1, r);
    }
  }
  if (!(u0 <= u1)) return std::nullopt;
  return std::make_pair(u0, u1);
}

// The points around the closest one, in time order, as far as they follow one another on the
// track, up to and including the first point on each side that lies beyond `reachKm`.
std::vector<TimedPoint> PointsAround(const TrackTable& track, std::int32_t trackIndex,
                                     const Station& station, double reachKm) {
  const AngleFromPoint fromStation(station.longitude, station.latitude);
  const double closestMjd = TrackPointMjd(track.Point(trackIndex));
  const auto timed = [&](std::int32_t i) {
    const TrackPoint& point = track.Point(i);
    const SketchPoint at =
        ProjectFromStation(fromStation, station.longitude, station.latitude, point.Lon, point.Lat);
    return TimedPoint{at.eastKm, at.northKm, (TrackPointMjd(point) - closestMjd) * kSecondsPerDay};
  };
  const auto beyond = [&](const TimedPoint& p) { return !(std::hypot(p.x, p.y) <= reachKm); };

  std::int32_t first = trackIndex;
  while (first > 1 && trackIndex - first < kMostPointsEachWay &&
         TrackNeighbours(track.Point(first - 1), track.Point(first))) {
    --first;
    if (beyond(timed(first))) break;
  }
  std::int32_t last = trackIndex;
  while (last < track.TrackCount() && last - trackIndex < kMostPointsEachWay &&
         TrackNeighbours(track.Point(last), track.Point(last + 1))) {
    ++last;
    if (beyond(timed(last))) break;
  }
  std::vector<TimedPoint> points;
  for (std::int32_t i = first; i <= last; ++i) points.push_back(timed(i));
  return points;
}

// The track cut to the square, as connected pieces.
std::vector<std::vector<TimedPoint>> CutToSquare(const std::vector<TimedPoint>& points,
                                                 double half) {
  std::vector<std::vector<TimedPoint>> pieces;
  std::vector<TimedPoint> piece;
  const auto close = [&] {
    if (piece.size() >= 2) pieces.push_back(piece);
    piece.clear();
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const auto part = ClipToSquare(points[i], points[i + 1], half);
    if (!part) {
      close();
      continue;
    }
    if (piece.empty() || part->first > 0) {
      close();
      piece.push_back(Between(points[i], points[i + 1], part->first));
    }
    piece.push_back(Between(points[i], points[i + 1], part->second));
    if (part->second < 1) close();
  }
  close();
  return pieces;
}

// "08:14:30" of a whole second of the day.
std::string TimeOfDayLabel(double wholeSeconds) {
  const auto seconds = static_cast<std::int64_t>(std::llround(wholeSeconds));
  const std::int64_t ofDay = ((seconds % 86400) + 86400) % 86400;
  return FormatNumber(static_cast<int>(ofDay / 3600), "00") + ":" +
         FormatNumber(static_cast<int>(ofDay / 60 % 60), "00") + ":" +
         FormatNumber(static_cast<int>(ofDay % 60), "00");
}

// Ticks at every multiple of the interval (UT seconds) along the pieces.
std::vector<SketchTick> TicksAlong(const std::vector<std::vector<TimedPoint>>& pieces,
                                   double closestMjd) {
  double earliest = INFINITY;
  double latest = -INFINITY;
  for (const auto& piece : pieces) {
    earliest = std::min(earliest, piece.front().t);
    latest = std::max(latest, piece.back().t);
  }
  std::vector<SketchTick> ticks;
  if (!(earliest < latest)) return ticks;
  const double interval = TickIntervalSeconds(latest - earliest);
  // Seconds since the start of the calendar's day 0, whole at whole UT seconds.
  const double base = closestMjd * kSecondsPerDay;
  std::set<double> placed;
  for (const auto& piece : pieces) {
    for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
      const TimedPoint& a = piece[i];
      const TimedPoint& b = piece[i + 1];
      if (!(b.t > a.t)) continue;
      for (double k = std::ceil((base + a.t) / interval); k * interval <= base + b.t; ++k) {
        const double tick = k * interval;
        if (!placed.insert(tick).second) continue;
        const TimedPoint at = Between(a, b, (tick - base - a.t) / (b.t - a.t));
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const SketchPoint along = length > 0
                                      ? SketchPoint{(b.x - a.x) / length, (b.y - a.y) / length}
                                      : SketchPoint{0, 1};
        ticks.push_back({{at.x, at.y}, along, TimeOfDayLabel(tick)});
      }
    }
  }
  return ticks;
}

}  // namespace

SketchPoint ProjectFromStation(const AngleFromPoint& fromStation, double stationLon,
                               double stationLat, double lon, double lat) {
  const double distance = DegreesToKm(fromStation.Angle(lon, lat));
  const double lat1 = stationLat * kDegreesToRadians;
  const double lat2 = lat * kDegreesToRadians;
  const double dlon = (lon - stationLon) * kDegreesToRadians;
  const double azimuth = std::atan2(
      std::sin(dlon) * std::cos(lat2),
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon));
  return {distance * std::sin(azimuth), distance * std::cos(azimuth)};
}

double TickIntervalSeconds(double spanSeconds) {
  constexpr double kIntervals[] = {1, 2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 1200, 1800, 3600};
  for (const double interval : kIntervals) {
    if (spanSeconds / interval <= kMostTicks) return interval;
  }
  return kIntervals[std::size(kIntervals) - 1];
}

double ScaleBarKm(double halfSideKm) {
  const double most = halfSideKm / 2;
  double power = std::pow(10.0, std::floor(std::log10(most)));
  for (const double factor : {5.0, 2.0, 1.0}) {
    if (factor * power <= most) return factor * power;
  }
  return power / 2;  // only where rounding put `most` just below the power of ten
}

PassSketch SketchPass(const TrackTable& track, std::int32_t trackIndex, const Station& station) {
  const PassDetails details = DescribePass(track, trackIndex, station);
  PassSketch sketch;
  sketch.maxDistKm = station.maxDistKm;
  sketch.halfSideKm = kSquareOverCircle * std::max(sketch.maxDistKm, details.distanceKm);
  sketch.distanceKm = details.distanceKm;

  const std::vector<TimedPoint> points =
      PointsAround(track, trackIndex, station, sketch.halfSideKm * std::sqrt(2.0));
  const std::vector<std::vector<TimedPoint>> pieces = CutToSquare(points, sketch.halfSideKm);
  for (const auto& piece : pieces) {
    std::vector<SketchPoint>& shown = sketch.trackPieces.emplace_back();
    for (const TimedPoint& p : piece) shown.push_back({p.x, p.y});
  }
  const AngleFromPoint fromStation(station.longitude, station.latitude);
  const TrackPoint& closest = track.Point(trackIndex);
  sketch.closest = ProjectFromStation(fromStation, station.longitude, station.latitude, closest.Lon,
                                      closest.Lat);
  sketch.ticks = TicksAlong(pieces, details.closestMjd);
  sketch.scaleKm = ScaleBarKm(sketch.halfSideKm);
  sketch.caption =
      FillIn(Tr("{date} {time} UT  r={km} км"), {{"date", DateText(details.closestMjd)},
                                                 {"time", TimeOfDayText(details.closestMjd)},
                                                 {"km", FormatNumber(details.distanceKm, "0.00")}});
  return sketch;
}

}  // namespace velmora
