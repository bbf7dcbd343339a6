// The earth of the SGP4/SDP4 model: the WGS-72 constants with which the published element sets
// are fitted. Distances in earth radii and time in minutes inside the model; kilometres and
// seconds outside it.
#pragma once

#include <cmath>

namespace velmora::wgs72 {

inline constexpr double kMu = 398600.8;             // gravitational parameter (km^3/s^2)
inline constexpr double kEarthRadiusKm = 6378.135;  // equatorial radius (km)
inline constexpr double kJ2 = 0.001082616;
inline constexpr double kJ3 = -0.00000253881;
inline constexpr double kJ4 = -0.00000165597;
inline constexpr double kJ3OverJ2 = kJ3 / kJ2;
// The square root of the gravitational parameter in earth radii^1.5 per minute.
inline const double kXke = 60.0 / std::sqrt(kEarthRadiusKm * kEarthRadiusKm * kEarthRadiusKm / kMu);
// Earth radii per minute in km/s.
inline const double kVelocityKmPerS = kEarthRadiusKm * kXke / 60.0;

}  // namespace velmora::wgs72
