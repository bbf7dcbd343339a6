// Great-circle angles on the sphere, with the constants the pass search and the KML export share.
#pragma once

#include <cmath>

namespace velmora {

// The distances, the pass list and the KML files depend on these exact values: never "correct"
// them. Pi to 14 decimals only, not the double nearest to pi.
inline constexpr double kPi = 3.14159265358979;
// Not kPi / 180 and not the double nearest to pi / 180: the factor the files were made with.
inline constexpr double kDegreesToRadians = 0.017453292519943278;
// The equatorial radius the files were made with, not a current geodetic value.
inline constexpr double kEarthRadiusKm = 6378.155;
// Kilometres per degree of arc. Equal, in double precision, to 2 * kPi * kEarthRadiusKm / 360.
inline constexpr double kKmPerDegree = 40075.12978291397 / 360;

// Kilometres of an angle in degrees, evaluated as the pass list and the export print it.
inline double DegreesToKm(double degrees) { return degrees * 2 * kPi * kEarthRadiusKm / 360; }

// Great-circle angle (degrees, 0 to 180) between two points given by longitude and latitude in
// degrees. Symmetric in the two points.
double AngularDistance(double lon1, double lat1, double lon2, double lat2);

// Arc cosine in radians (0 to pi) that accepts arguments slightly outside [-1, 1].
double ArcCos(double x);

// The angles from one fixed point (the station) to many others, with the fixed point's sine and
// cosine taken once. Angle(lon, lat) is the very number AngularDistance(fixedLon, fixedLat, lon,
// lat) gives, bit for bit: AngularDistance is built on it.
class AngleFromPoint {
 public:
  // lon, lat: the fixed point (degrees).
  AngleFromPoint(double lon, double lat)
      : lonRadians_(lon * kDegreesToRadians),
        sinLat_(std::sin(lat * kDegreesToRadians)),
        cosLat_(std::cos(lat * kDegreesToRadians)) {}

  // Angle (degrees) to the point at lon, lat (degrees).
  double Angle(double lon, double lat) const {
    const double latRadians = lat * kDegreesToRadians;
    const double cosAngle =
        sinLat_ * std::sin(latRadians) +
        cosLat_ * std::cos(latRadians) * std::cos(lonRadians_ - lon * kDegreesToRadians);
    return ArcCos(cosAngle) * 180 / kPi;
  }

 private:
  double lonRadians_;
  double sinLat_;
  double cosLat_;
};

}  // namespace velmora
