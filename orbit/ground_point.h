// The point on the ground under a satellite at an instant: the model's TEME position turned into
// the earth-fixed frame by the IAU 1982 mean sidereal time, then the geodetic latitude, longitude
// and height above the WGS-84 ellipsoid. UT1 is taken as UTC and polar motion is left out: both
// move the point by less than half a kilometre, mostly east-west (docs/ORBITS.md).
#pragma once

#include <array>

#include "orbit/sgp4_model.h"

namespace velmora {

struct GroundPoint {
  double latitude = 0;   // geodetic latitude (degrees, -90 to 90, north positive)
  double longitude = 0;  // degrees, -180 to 180, east positive
  double height_km = 0;  // above the WGS-84 ellipsoid (km)
};

// The ground point `minutes` after the model's epoch. On an error `point` is left as it was.
OrbitError GroundPointAt(Sgp4Model& model, double minutes, GroundPoint& point);

// The ground point at `mjd`, a Modified Julian Date (UTC), the program's time base.
OrbitError GroundPointAtMjd(Sgp4Model& model, double mjd, GroundPoint& point);

// The ground point of a TEME position (km) at the UT1 instant given as a two-part Julian Date
// (any split of jd1 + jd2; the finer part in jd2).
GroundPoint GroundPointOfTeme(const std::array<double, 3>& positionKm, double jd1, double jd2);

}  // namespace velmora
