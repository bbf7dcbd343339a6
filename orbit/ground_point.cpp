// The ground point of a satellite: sidereal time and the geodetic point from ERFA.
#include "orbit/ground_point.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr double kMjdToJd = 2400000.5;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kMetresPerKm = 1000.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

GroundPoint GroundPointOfTeme(const std::array<double, 3>& positionKm, double jd1, double jd2) {
  // The TEME frame turns with the mean sidereal angle into the earth-fixed one (the pole of date
  // taken as the earth's pole).
  const double gmst = eraGmst82(jd1, jd2);
  const double c = std::cos(gmst);
  const double s = std::sin(gmst);
  double fixedMetres[3] = {
      (c * positionKm[0] + s * positionKm[1]) * kMetresPerKm,
      (-s * positionKm[0] + c * positionKm[1]) * kMetresPerKm,
      positionKm[2] * kMetresPerKm,
  };
  double longitude = 0;
  double latitude = 0;
  double height = 0;
  eraGc2gd(ERFA_WGS84, fixedMetres, &longitude, &latitude, &height);
  GroundPoint point;
  point.latitude = latitude * kDegreesPerRadian;
  point.longitude = longitude * kDegreesPerRadian;
  point.height_km = height / kMetresPerKm;
  return point;
}

OrbitError GroundPointAt(Sgp4Model& model, double minutes, GroundPoint& point) {
  TemeState state;
  const OrbitError error = model.PropagatePosition(minutes, state);
  if (error != OrbitError::kNone) return error;
  point = GroundPointOfTeme(state.position, kMjdToJd + model.EpochDayMjd(),
                            model.EpochDayFraction() + minutes / kMinutesPerDay);
  return OrbitError::kNone;
}

OrbitError GroundPointAtMjd(Sgp4Model& model, double mjd, GroundPoint& point) {
  const double minutes = ((mjd - model.EpochDayMjd()) - model.EpochDayFraction()) * kMinutesPerDay;
  TemeState state;
  const OrbitError error = model.PropagatePosition(minutes, state);
  if (error != OrbitError::kNone) return error;
  point = GroundPointOfTeme(state.position, kMjdToJd, mjd);
  return OrbitError::kNone;
}

}  // namespace velmora
