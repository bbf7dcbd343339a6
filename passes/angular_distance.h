// Great-circle angles on the sphere, with the constants the pass search and the KML export share.
#pragma once

inline constexpr double kPi = 3.14159265358979;
inline constexpr double kDegreesToRadians = 0.017453292519943278;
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
