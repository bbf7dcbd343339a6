// Pass track resampling: parabolas in time fitted by least squares through the track points
// around a pass, evaluated at every multiple of the step over the 20 seconds of the pass.
#pragma once

#include <cstdint>

#include "track/track_point.h"

namespace velmora {

// One fit of longitude and latitude against the offset F in seconds from the start time:
// value = a + b F + c F^2. Longitudes are unwrapped near the 180 degree meridian, so they may
// exceed 180.
struct TrackFit {
  double startTime = 0;  // MJD of the first point of the fit
  double lonA = 0, lonB = 0, lonC = 0;
  double latA = 0, latB = 0, latC = 0;
};

struct ResampledPoint {
  double offset = 0;                  // seconds after the start time
  double time = 0;                    // MJD
  double lon = 0, lat = 0;            // fit of three points (degrees)
  double checkLon = 0, checkLat = 0;  // fit of four points (degrees)
};

// The two fits of a pass: of three points for the positions, of four for their check.
struct PassFits {
  TrackFit positions;
  TrackFit check;
};

// Fits the points firstIndex to firstIndex + pointCount - 1 (pointCount 3 or 4) of the track.
TrackFit FitTrackParabolas(const TrackTable& track, std::int32_t firstIndex, int pointCount);

// The fits of the pass whose closest point is `closestIndex` (points closestIndex - 1 to
// closestIndex + 2 must exist). Throws SolverArithmeticError when a fit cannot be solved.
PassFits FitPass(const TrackTable& track, std::int32_t closestIndex);

// The instant k (0 to the interval count) of a pass at `stepSeconds`.
ResampledPoint ResampledInstant(const PassFits& fits, std::int64_t k, double stepSeconds);

// How many intervals of the step the 20 seconds hold: 20 / step rounded down. Gives false when
// that count does not fit a 32-bit integer.
bool ResampleIntervalCount(double stepSeconds, std::int32_t& count);

// The resampling of a pass, one instant at a time so that no table of them is ever held: hands
// `take` the instants 0 to `intervals` (ResampleIntervalCount's) of the fits at `stepSeconds` in
// order, none for a negative step. Stops when `take` gives false, and then gives false itself.
template <typename Take>
bool ResampleInstants(const PassFits& fits, std::int32_t intervals, double stepSeconds,
                      Take&& take) {
  const std::int64_t last = stepSeconds < 0 ? -1 : intervals;
  for (std::int64_t k = 0; k <= last; ++k) {
    if (!take(ResampledInstant(fits, k, stepSeconds))) return false;
  }
  return true;
}

}  // namespace velmora
