// Pass track resampling: least-squares parabolas of longitude and latitude against time through
// the track points around a pass, evaluated at every multiple of the step.
#include "export/pass_resampling.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "export/least_squares.h"
#include "track/track_time.h"

namespace velmora {

namespace {

// The pass is drawn over the 20 seconds from the point before the closest one to the point
// after it, two steps of the 10-second track; the span is fixed, not read from the points.
constexpr double kPassSpanSeconds = 20;
constexpr double kSecondsPerDay = 86400;
// A track whose first or last longitude lies west of this is taken to cross the 180 degree
// meridian; its western longitudes are then counted from 0 to 360.
constexpr double kDateLineWest = -170;
constexpr int kMaxFitPoints = 4;
constexpr int kUnknowns = 3;  // b, c, a of b t + c t^2 + a

struct Coefficients {
  double a = 0, b = 0, c = 0;
};

// Solves the normal equations of b t + c t^2 + a with the sums of the samples and gives the
// coefficients; `matrix` is refilled only in its right-hand side between the two coordinates.
Coefficients SolveParabola(Matrix& matrix, double p0, double p1, double p2,
                           std::vector<double>& solution) {
  matrix(1, 4) = p0;
  matrix(2, 4) = p1;
  matrix(3, 4) = p2;
  SolveLeastSquares(matrix, kUnknowns, kUnknowns, solution);
  return {solution[2], solution[0], solution[1]};
}

double Evaluate(double a, double b, double c, double offset) {
  return a + b * offset + c * (offset * offset);
}

}  // namespace

TrackFit FitTrackParabolas(const TrackTable& track, std::int32_t firstIndex, int pointCount) {
  if (pointCount < 1 || pointCount > kMaxFitPoints || firstIndex < 1 ||
      std::int64_t{firstIndex} + pointCount - 1 > track.TrackCount()) {
    throw std::out_of_range("parabola fit of points " + std::to_string(firstIndex) + " to " +
                            std::to_string(std::int64_t{firstIndex} + pointCount - 1) +
                            " of a track of " + std::to_string(track.TrackCount()));
  }
  std::array<double, kMaxFitPoints> t{};
  std::array<double, kMaxFitPoints> lon{};
  std::array<double, kMaxFitPoints> lat{};
  TrackFit fit;
  for (int i = 0; i < pointCount; ++i) {
    const TrackPoint& point = track.Point(firstIndex + i);
    const double mjd = TrackPointFitMjd(point);
    if (i == 0) fit.startTime = mjd;
    t[i] = (mjd - fit.startTime) * kSecondsPerDay;
    lon[i] = point.Lon;
    lat[i] = point.Lat;
  }
  if (lon[0] < kDateLineWest || lon[pointCount - 1] < kDateLineWest) {
    for (int i = 0; i < pointCount; ++i) {
      if (lon[i] < 0) lon[i] = lon[i] + 360;
    }
  }

  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  double p0 = 0, p1 = 0, p2 = 0;
  double q0 = 0, q1 = 0, q2 = 0;
  for (int i = 0; i < pointCount; ++i) {
    const double t2 = t[i] * t[i];
    const double t3 = t2 * t[i];
    const double t4 = t3 * t[i];
    s1 = s1 + t[i];
    s2 = s2 + t2;
    s3 = s3 + t3;
    s4 = s4 + t4;
    p0 = p0 + lat[i];
    p1 = p1 + lat[i] * t[i];
    p2 = p2 + lat[i] * t2;
    q0 = q0 + lon[i];
    q1 = q1 + lon[i] * t[i];
    q2 = q2 + lon[i] * t2;
  }

  Matrix normal(kUnknowns, kUnknowns + 1);
  const double rows[kUnknowns][kUnknowns] = {
      {s1, s2, static_cast<double>(pointCount)}, {s2, s3, s1}, {s3, s4, s2}};
  for (int r = 1; r <= kUnknowns; ++r) {
    for (int c = 1; c <= kUnknowns; ++c) normal(r, c) = rows[r - 1][c - 1];
  }
  std::vector<double> solution;
  const Coefficients latitude = SolveParabola(normal, p0, p1, p2, solution);
  const Coefficients longitude = SolveParabola(normal, q0, q1, q2, solution);
  fit.latA = latitude.a;
  fit.latB = latitude.b;
  fit.latC = latitude.c;
  fit.lonA = longitude.a;
  fit.lonB = longitude.b;
  fit.lonC = longitude.c;
  return fit;
}

bool ResampleIntervalCount(double stepSeconds, std::int32_t& count) {
  const double intervals = std::floor(kPassSpanSeconds / stepSeconds);
  // Also false for a NaN.
  if (!(intervals >= -2147483648.0 && intervals <= 2147483647.0)) return false;
  count = static_cast<std::int32_t>(intervals);
  return true;
}

PassFits FitPass(const TrackTable& track, std::int32_t closestIndex) {
  PassFits fits;
  fits.positions = FitTrackParabolas(track, closestIndex - 1, 3);
  fits.check = FitTrackParabolas(track, closestIndex - 1, 4);
  return fits;
}

ResampledPoint ResampledInstant(const PassFits& fits, std::int64_t k, double stepSeconds) {
  const TrackFit& positions = fits.positions;
  const TrackFit& check = fits.check;
  ResampledPoint point;
  // The first instant is the start itself, even for an infinite step.
  point.offset = k == 0 ? 0.0 : static_cast<double>(k) * stepSeconds;
  point.time = positions.startTime + point.offset / kSecondsPerDay;
  point.lon = Evaluate(positions.lonA, positions.lonB, positions.lonC, point.offset);
  point.lat = Evaluate(positions.latA, positions.latB, positions.latC, point.offset);
  point.checkLon = Evaluate(check.lonA, check.lonB, check.lonC, point.offset);
  point.checkLat = Evaluate(check.latA, check.latB, check.latC, point.offset);
  return point;
}

}  // namespace velmora
