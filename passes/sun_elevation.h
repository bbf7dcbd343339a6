// The sun at the station: the geometric elevation of its centre (no refraction) at an instant,
// and the part of the day that elevation falls in. The elevation comes from ERFA, the standard
// astronomical routines, through the full chain from the Earth's ephemeris to the observer's
// horizon: the station's latitude and longitude are geodetic (WGS84, height 0), and the track's
// UT is taken as UTC and as UT1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace velmora {

// The part of the day by the sun's geometric elevation e (degrees).
enum class SunClass {
  kDay,           // e >= -0.833: the usual allowance for refraction and the sun's radius
  kCivil,         // -6 <= e < -0.833
  kNautical,      // -12 <= e < -6
  kAstronomical,  // -18 <= e < -12
  kNight,         // e < -18
};

// The sun's geometric elevation (degrees, -90 to 90) at the instant `mjd` (Modified Julian Date,
// UTC) for a station at `lon`, `lat` (degrees, east and north positive). Empty when the station
// is not on the globe (a latitude beyond 90 degrees, or a coordinate that is not finite) or when
// the instant lies outside the calendar the routines accept.
std::optional<double> SunElevation(double mjd, double lon, double lat);

// The same for the many instants of a table of passes, several times faster, within a
// hundred-millionth of a degree of SunElevation: what depends on the instant alone (the Earth's
// place and motion, the precession and nutation) is computed at nodes six hours apart, each once,
// and interpolated between them by cubic polynomials, on which these smooth series lie to better
// than 1e-10 of their values; what depends on the station and the Earth's rotation is computed for
// each instant, as SunElevation does.
class SunEphemeris {
 public:
  std::optional<double> Elevation(double mjd, double lon, double lat);

 private:
  // The Earth's heliocentric position and velocity, its barycentric ones (AU, AU/day), and the
  // CIP's X, Y and the CIO locator s.
  using Terms = std::array<double, 15>;
  const Terms& NodeTerms(std::int64_t node);

  std::unordered_map<std::int64_t, Terms> nodes_;
};

SunClass SunClassOf(double elevationDegrees);

// The class as files for other programs name it: "day", "civil", "nautical", "astronomical",
// "night".
std::string_view SunClassName(SunClass sunClass);

}  // namespace velmora
