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

constexpr double kUt1MinusUtcSeconds = 0;  // the track's UT is taken as UT1 as well
constexpr double kHeightMetres = 0;
constexpr double kNoPolarMotion = 0;

constexpr double kDayElevation = -0.833;
constexpr double kCivilElevation = -6;
constexpr double kNauticalElevation = -12;
constexpr double kAstronomicalElevation = -18;

// The astrometry context of the station at the instant, as eraApco13 builds it, but with the
// IAU 2000B nutation (77 terms, within a milliarcsecond of the full 2000A/2006 series of 1,400
// terms that eraApco13 sums) and the CIO locator that goes with it: the elevation moves by less
// than a millionth of a degree, and the cost halves. A table of many stations asks for the sun
// of every pass.
bool StationAstrometry(double mjd, double lon, double lat, eraASTROM& astrom) {
  double tai1 = 0;
  double tai2 = 0;
  double tt1 = 0;
  double tt2 = 0;
  double ut11 = 0;
  double ut12 = 0;
  // A "dubious year" (1: before 1960, or beyond the leap seconds ERFA knows) still gives the
  // sun's place to far better than a hundredth of a degree; only an unacceptable date fails.
  if (eraUtctai(ERFA_DJM0, mjd, &tai1, &tai2) < 0) return false;
  if (eraTaitt(tai1, tai2, &tt1, &tt2) != 0) return false;
  if (eraUtcut1(ERFA_DJM0, mjd, kUt1MinusUtcSeconds, &ut11, &ut12) < 0) return false;

  double earthHeliocentric[2][3];
  double earthBarycentric[2][3];
  // Status 1 (a date beyond 1900-2100) still places the Earth far better than needed here.
  (void)eraEpv00(tt1, tt2, earthHeliocentric, earthBarycentric);
  double biasPrecessionNutation[3][3];
  eraPnm00b(tt1, tt2, biasPrecessionNutation);
  double x = 0;
  double y = 0;
  eraBpn2xy(biasPrecessionNutation, &x, &y);
  const double s = eraS00(tt1, tt2, x, y);
  const double earthRotation = eraEra00(ut11, ut12);
  const double tioLocator = eraSp00(tt1, tt2);
  constexpr double kNoRefraction = 0;  // no air: the elevation is the geometric one
  eraApco(tt1, tt2, earthBarycentric, earthHeliocentric[0], x, y, s, earthRotation, lon * ERFA_DD2R,
          lat * ERFA_DD2R, kHeightMetres, kNoPolarMotion, kNoPolarMotion, tioLocator, kNoRefraction,
          kNoRefraction, &astrom);
  return true;
}

}  // namespace

std::optional<double> SunElevation(double mjd, double lon, double lat) {
  if (!std::isfinite(mjd) || !std::isfinite(lon) || !std::isfinite(lat) || std::abs(lat) > 90) {
    return std::nullopt;
  }
  eraASTROM astrom;
  if (!StationAstrometry(mjd, lon, lat, astrom)) return std::nullopt;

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
