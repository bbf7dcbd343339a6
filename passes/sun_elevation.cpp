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

constexpr double kNodeDays = 0.25;

// The station's astrometry context from the terms of the instant (see StationAstrometry).
void AssembleAstrometry(double tt1, double tt2, double ut11, double ut12,
                        double earthHeliocentric[2][3], double earthBarycentric[2][3], double x,
                        double y, double s, double lon, double lat, eraASTROM& astrom) {
  const double earthRotation = eraEra00(ut11, ut12);
  const double tioLocator = eraSp00(tt1, tt2);
  constexpr double kNoRefraction = 0;  // no air: the elevation is the geometric one
  eraApco(tt1, tt2, earthBarycentric, earthHeliocentric[0], x, y, s, earthRotation, lon * ERFA_DD2R,
          lat * ERFA_DD2R, kHeightMetres, kNoPolarMotion, kNoPolarMotion, tioLocator, kNoRefraction,
          kNoRefraction, &astrom);
}

// The Earth's place and motion and the CIP of the instant, as StationAstrometry computes them.
void InstantTerms(double tt1, double tt2, double earthHeliocentric[2][3],
                  double earthBarycentric[2][3], double& x, double& y, double& s) {
  // Status 1 (a date beyond 1900-2100) still places the Earth far better than needed here.
  (void)eraEpv00(tt1, tt2, earthHeliocentric, earthBarycentric);
  double biasPrecessionNutation[3][3];
  eraPnm00b(tt1, tt2, biasPrecessionNutation);
  eraBpn2xy(biasPrecessionNutation, &x, &y);
  s = eraS00(tt1, tt2, x, y);
}

// The time scales of the instant: TT and UT1 as two-part Julian Dates; false for an instant
// outside the calendar the routines accept.
bool TimeScales(double mjd, double& tt1, double& tt2, double& ut11, double& ut12) {
  double tai1 = 0;
  double tai2 = 0;
  // A "dubious year" (1: before 1960, or beyond the leap seconds ERFA knows) still gives the
  // sun's place to far better than a hundredth of a degree; only an unacceptable date fails.
  if (eraUtctai(ERFA_DJM0, mjd, &tai1, &tai2) < 0) return false;
  if (eraTaitt(tai1, tai2, &tt1, &tt2) != 0) return false;
  return eraUtcut1(ERFA_DJM0, mjd, kUt1MinusUtcSeconds, &ut11, &ut12) >= 0;
}

// The elevation seen from the station whose astrometry context is `astrom` (ERFA's routines take
// it, and the arrays above, without const, though they only read them).
double ElevationFrom(eraASTROM& astrom) {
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

bool OnTheGlobe(double mjd, double lon, double lat) {
  return std::isfinite(mjd) && std::isfinite(lon) && std::isfinite(lat) && std::abs(lat) <= 90;
}

// The astrometry context of the station at the instant, as eraApco13 builds it, but with the
// IAU 2000B nutation (77 terms, within a milliarcsecond of the full 2000A/2006 series of 1,400
// terms that eraApco13 sums) and the CIO locator that goes with it: the elevation moves by less
// than a millionth of a degree, and the cost halves. A table of many stations asks for the sun
// of every pass.
bool StationAstrometry(double mjd, double lon, double lat, eraASTROM& astrom) {
  double tt1 = 0;
  double tt2 = 0;
  double ut11 = 0;
  double ut12 = 0;
  if (!TimeScales(mjd, tt1, tt2, ut11, ut12)) return false;
  double earthHeliocentric[2][3];
  double earthBarycentric[2][3];
  double x = 0;
  double y = 0;
  double s = 0;
  InstantTerms(tt1, tt2, earthHeliocentric, earthBarycentric, x, y, s);
  AssembleAstrometry(tt1, tt2, ut11, ut12, earthHeliocentric, earthBarycentric, x, y, s, lon, lat,
                     astrom);
  return true;
}

}  // namespace

std::optional<double> SunElevation(double mjd, double lon, double lat) {
  if (!OnTheGlobe(mjd, lon, lat)) return std::nullopt;
  eraASTROM astrom;
  if (!StationAstrometry(mjd, lon, lat, astrom)) return std::nullopt;
  return ElevationFrom(astrom);
}

const SunEphemeris::Terms& SunEphemeris::NodeTerms(std::int64_t node) {
  const auto found = nodes_.find(node);
  if (found != nodes_.end()) return found->second;
  double earthHeliocentric[2][3];
  double earthBarycentric[2][3];
  double x = 0;
  double y = 0;
  double s = 0;
  InstantTerms(ERFA_DJM0, static_cast<double>(node) * kNodeDays, earthHeliocentric,
               earthBarycentric, x, y, s);
  Terms terms{};
  for (int i = 0; i < 6; ++i) {
    terms[static_cast<std::size_t>(i)] = earthHeliocentric[i / 3][i % 3];
    terms[static_cast<std::size_t>(i) + 6] = earthBarycentric[i / 3][i % 3];
  }
  terms[12] = x;
  terms[13] = y;
  terms[14] = s;
  return nodes_.emplace(node, terms).first->second;
}

std::optional<double> SunEphemeris::Elevation(double mjd, double lon, double lat) {
  if (!OnTheGlobe(mjd, lon, lat)) return std::nullopt;
  double tt1 = 0;
  double tt2 = 0;
  double ut11 = 0;
  double ut12 = 0;
  if (!TimeScales(mjd, tt1, tt2, ut11, ut12)) return std::nullopt;
  // The time scales give TT as ERFA_DJM0 and the days after it: the nodes stand on those days.
  const double nodes = (tt1 - ERFA_DJM0 + tt2) / kNodeDays;
  const auto node = static_cast<std::int64_t>(std::floor(nodes));
  const double u = nodes - static_cast<double>(node);
  // Lagrange's cubic through the nodes before, at and after the instant.
  const double weights[4] = {-u * (u - 1) * (u - 2) / 6, (u + 1) * (u - 1) * (u - 2) / 2,
                             -(u + 1) * u * (u - 2) / 2, (u + 1) * u * (u - 1) / 6};
  Terms terms{};
  for (int k = 0; k < 4; ++k) {
    const Terms& at = NodeTerms(node - 1 + k);
    for (std::size_t i = 0; i < terms.size(); ++i) terms[i] += weights[k] * at[i];
  }
  double earthHeliocentric[2][3];
  double earthBarycentric[2][3];
  for (int i = 0; i < 6; ++i) {
    earthHeliocentric[i / 3][i % 3] = terms[static_cast<std::size_t>(i)];
    earthBarycentric[i / 3][i % 3] = terms[static_cast<std::size_t>(i) + 6];
  }
  eraASTROM astrom;
  AssembleAstrometry(tt1, tt2, ut11, ut12, earthHeliocentric, earthBarycentric, terms[12],
                     terms[13], terms[14], lon, lat, astrom);
  return ElevationFrom(astrom);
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
