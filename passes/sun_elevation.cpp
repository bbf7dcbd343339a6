// The sun's elevation through ERFA: the astrometry context of the station at the instant gives
// the direction from the observer to the sun (its heliocentric position, reversed); aberration
// by the observer's motion makes it the direction seen, the bias-precession-nutation matrix takes
// it to the intermediate (CIRS) frame, and the Earth's rotation to the station's horizon.
#include "passes/sun_elevation.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace velmora {
namespace {

// Air pressure 0: ERFA then applies no refraction, so the elevation is the geometric one. The
// temperature, humidity and wavelength matter only with air, but must be plausible.
constexpr double kNoAirPressureHpa = 0;
constexpr double kTemperatureCelsius = 15;
constexpr double kRelativeHumidity = 0;
constexpr double kWavelengthMicrometres = 0.55;
constexpr double kUt1MinusUtcSeconds = 0;  // the track's UT is taken as UT1 as well
constexpr double kHeightMetres = 0;
constexpr double kNoPolarMotion = 0;

constexpr double kDayElevation = -0.833;
constexpr double kCivilElevation = -6;
constexpr double kNauticalElevation = -12;
constexpr double kAstronomicalElevation = -18;

}  // namespace

std::optional<double> SunElevation(double mjd, double lon, double lat) {
  if (!std::isfinite(mjd) || !std::isfinite(lon) || !std::isfinite(lat) || std::abs(lat) > 90) {
    return std::nullopt;
  }
  eraASTROM astrom;
  double equationOfOrigins = 0;
  // A "dubious year" (1: before 1960, or beyond the leap seconds ERFA knows) still gives the
  // sun's place to far better than a hundredth of a degree; only an unacceptable date fails.
  const int status = eraApco13(ERFA_DJM0, mjd, kUt1MinusUtcSeconds, lon * ERFA_DD2R,
                               lat * ERFA_DD2R, kHeightMetres, kNoPolarMotion, kNoPolarMotion,
                               kNoAirPressureHpa, kTemperatureCelsius, kRelativeHumidity,
                               kWavelengthMicrometres, &astrom, &equationOfOrigins);
  if (status < 0) return std::nullopt;

  double towardSun[3] = {-astrom.eh[0], -astrom.eh[1], -astrom.eh[2]};
  double seen[3];
  eraAb(towardSun, astrom.v, astrom.em, astrom.bm1, seen);
  double intermediate[3];
  eraRxp(astrom.bpn, seen, intermediate);
  double rightAscension = 0;
  double declination = 0;
  eraC2s(intermediate, &rightAscension, &declination);

  double azimuth = 0;
  double zenithDistance = 0;
  double hourAngle = 0;
  double observedDeclination = 0;
  double observedRightAscension = 0;
  eraAtioq(eraAnp(rightAscension), declination, &astrom, &azimuth, &zenithDistance, &hourAngle,
           &observedDeclination, &observedRightAscension);
  return 90 - zenithDistance * ERFA_DR2D;
}

SunClass SunClassOf(double elevationDegrees) {
  if (elevationDegrees >= kDayElevation) return SunClass::kDay;
  if (elevationDegrees >= kCivilElevation) return SunClass::kCivil;
  if (elevationDegrees >= kNauticalElevation) return SunClass::kNautical;
  if (elevationDegrees >= kAstronomicalElevation) return SunClass::kAstronomical;
  return SunClass::kNight;
}

std::string_view SunClassName(SunClass sunClass) {
  switch (sunClass) {
    case SunClass::kDay:
      return "day";
    case SunClass::kCivil:
      return "civil";
    case SunClass::kNautical:
      return "nautical";
    case SunClass::kAstronomical:
      return "astronomical";
    case SunClass::kNight:
      return "night";
  }
  return "night";
}

}  // namespace velmora
