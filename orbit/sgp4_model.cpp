// The SGP4/SDP4 model: the initialisation from a set of mean elements and the propagation with
// the near-earth drag and short-period terms; the deep-space terms are in orbit/deep_space.
#include "orbit/sgp4_model.h"

#include <cmath>
#include <numbers>

#include "common/translation.h"
#include "orbit/wgs72.h"
#include "time/calendar.h"

namespace velmora {

namespace {

using wgs72::kEarthRadiusKm;
using wgs72::kJ2;
using wgs72::kJ3OverJ2;
using wgs72::kJ4;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kDegree = kPi / 180.0;
constexpr double kMinutesPerRadianDay = 1440.0 / (2.0 * kPi);  // rev/day over rad/min
// The MJD of 1949 December 31 00:00, the day from which the model counts its epoch.
constexpr double kModelDayZeroMjd = 33281.0;
constexpr double kMjdToJd = 2400000.5;
// Orbits with a period of this many minutes and longer take the deep-space terms.
constexpr double kDeepSpacePeriod = 225.0;
// The long-period coefficient has 1 + cos i below it; at 180 degrees this stands in for it.
constexpr double kRetrogradeLimit = 1.5e-12;

// The mean sidereal angle at a Julian Date (UT1) as the model computes it (radians, 0 to 2 pi).
double ModelSiderealAngle(double julianDate) {
  const double tut1 = (julianDate - 2451545.0) / 36525.0;
  double seconds = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                   (876600.0 * 3600 + 8640184.812866) * tut1 + 67310.54841;
  double angle = std::fmod(seconds * kDegree / 240.0, kTwoPi);
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

// The long-period coefficient of the mean longitude from J3.
double LongPeriodLongitudeCoefficient(double sinI, double cosI) {
  const double numerator = -0.25 * kJ3OverJ2 * sinI * (3.0 + 5.0 * cosI);
  if (std::fabs(cosI + 1.0) > kRetrogradeLimit) return numerator / (1.0 + cosI);
  return numerator / kRetrogradeLimit;
}

bool AllFinite(const ElementSet& e) {
  for (double value : {e.epoch_day, e.bstar, e.inclination, e.raan, e.eccentricity,
                       e.arg_of_perigee, e.mean_anomaly, e.mean_motion}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

}  // namespace

int OrbitErrorCode(OrbitError error) { return static_cast<int>(error); }

std::string_view OrbitErrorMeaning(OrbitError error) {
  switch (error) {
    case OrbitError::kNone:
      return Tr("нет ошибки");
    case OrbitError::kEccentricity:
      return Tr("средние элементы вне допустимых пределов (эксцентриситет не от 0 до 1)");
    case OrbitError::kMeanMotion:
      return Tr("среднее движение не больше нуля");
    case OrbitError::kPerturbedEccentricity:
      return Tr("эксцентриситет с лунно-солнечными возмущениями вне пределов от 0 до 1");
    case OrbitError::kSemiLatusRectum:
      return Tr("фокальный параметр орбиты меньше нуля");
    case OrbitError::kSubOrbital:
      return Tr("элементы на эпоху описывают суборбитальную траекторию");
    case OrbitError::kDecayed:
      return Tr("спутник сошёл с орбиты");
  }
  return Tr("неизвестная ошибка");
}

Sgp4Creation Sgp4Model::Create(const ElementSet& elements) {
  Sgp4Creation result;
  if (!AllFinite(elements) || !(elements.eccentricity >= 0.0 && elements.eccentricity < 1.0)) {
    result.error = OrbitError::kEccentricity;
    return result;
  }
  if (!(elements.mean_motion > 0.0)) {
    result.error = OrbitError::kMeanMotion;
    return result;
  }
  Sgp4Model model;
  model.Initialise(elements);
  TemeState atEpoch;
  result.error = model.Propagate(0.0, atEpoch);
  if (result.error == OrbitError::kNone) result.model = model;
  return result;
}

void Sgp4Model::Initialise(const ElementSet& elements) {
  const double wholeDay = std::floor(elements.epoch_day);
  epochDayMjd_ =
      ModifiedJulianDate(static_cast<std::int16_t>(elements.epoch_year), 1, 0, 0) + wholeDay;
  epochDayFraction_ = elements.epoch_day - wholeDay;

  MeanElements& e = epochElements_;
  e.eccentricity = elements.eccentricity;
  e.inclination = elements.inclination * kDegree;
  e.node = elements.raan * kDegree;
  e.argPerigee = elements.arg_of_perigee * kDegree;
  e.meanAnomaly = elements.mean_anomaly * kDegree;
  bstar_ = elements.bstar;
  const double noKozai = elements.mean_motion / kMinutesPerRadianDay;

  // The published mean motion carries Kozai's first-order J2 correction; the model works with
  // Brouwer's, found by undoing it.
  const double ecco = e.eccentricity;
  const double eccsq = ecco * ecco;
  omeosq_ = 1.0 - eccsq;
  rteosq_ = std::sqrt(omeosq_);
  cosio_ = std::cos(e.inclination);
  sinio_ = std::sin(e.inclination);
  cosio2_ = cosio_ * cosio_;
  const double ak = std::pow(wgs72::kXke / noKozai, kTwoThirds);
  const double d1 = 0.75 * kJ2 * (3.0 * cosio2_ - 1.0) / (rteosq_ * omeosq_);
  double del = d1 / (ak * ak);
  const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
  del = d1 / (adel * adel);
  e.meanMotion = noKozai / (1.0 + del);
  ao_ = std::pow(wgs72::kXke / e.meanMotion, kTwoThirds);
  const double con42 = 1.0 - 5.0 * cosio2_;
  con41_ = -con42 - cosio2_ - cosio2_;
  x1mth2_ = 1.0 - cosio2_;
  x7thm1_ = 7.0 * cosio2_ - 1.0;
  // The model counts its epoch in days from a Julian Date held as one double, whose last bit
  // (40 microseconds) moves the lunar-solar terms of a very eccentric orbit by a few metres at
  // perigee: the epoch is rounded to that Julian Date first, as the published results were made.
  const double epochJulianDate = (kMjdToJd + epochDayMjd_) + epochDayFraction_;
  const double daysSince1950 = epochJulianDate - (kMjdToJd + kModelDayZeroMjd);

  InitialiseDrag();

  // The secular rates of J2 and J4.
  const double po = ao_ * omeosq_;
  const double pinvsq = 1.0 / (po * po);
  const double cosio4 = cosio2_ * cosio2_;
  const double no = e.meanMotion;
  const double temp1 = 1.5 * kJ2 * pinvsq * no;
  const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
  const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * no;
  mdot_ = no + 0.5 * temp1 * rteosq_ * con41_ +
          0.0625 * temp2 * rteosq_ * (13.0 - 78.0 * cosio2_ + 137.0 * cosio4);
  argpdot_ = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2_ + 395.0 * cosio4) +
             temp3 * (3.0 - 36.0 * cosio2_ + 49.0 * cosio4);
  const double xhdot1 = -temp1 * cosio_;
  nodedot_ = xhdot1 +
             (0.5 * temp2 * (4.0 - 19.0 * cosio2_) + 2.0 * temp3 * (3.0 - 7.0 * cosio2_)) * cosio_;
  nodecf_ = 3.5 * omeosq_ * xhdot1 * cc1_;
  aycof_ = -0.5 * kJ3OverJ2 * sinio_;
  xlcof_ = LongPeriodLongitudeCoefficient(sinio_, cosio_);

  if (2.0 * kPi / no >= kDeepSpacePeriod) {
    simpleDrag_ = true;
    DeepSpaceEpoch epoch;
    epoch.daysSince1950 = daysSince1950;
    epoch.elements = e;
    epoch.siderealAngle = ModelSiderealAngle(daysSince1950 + (kMjdToJd + kModelDayZeroMjd));
    epoch.meanAnomalyRate = mdot_;
    epoch.argPerigeeRate = argpdot_;
    epoch.nodeRate = nodedot_;
    deepSpace_.emplace(epoch);
  }
  if (!simpleDrag_) InitialiseHigherDrag();
}

// The drag coefficients of the atmosphere's density model: a power of the height above a
// reference surface s, lowered for perigees below 156 km.
void Sgp4Model::InitialiseDrag() {
  const MeanElements& e = epochElements_;
  const double ecco = e.eccentricity;
  const double no = e.meanMotion;
  const double rp = ao_ * (1.0 - ecco);
  simpleDrag_ = rp < 220.0 / kEarthRadiusKm + 1.0;
  sfour_ = 78.0 / kEarthRadiusKm + 1.0;
  double qzms24 = std::pow((120.0 - 78.0) / kEarthRadiusKm, 4.0);
  const double perigeeKm = (rp - 1.0) * kEarthRadiusKm;
  if (perigeeKm < 156.0) {
    sfour_ = perigeeKm - 78.0;
    if (perigeeKm < 98.0) sfour_ = 20.0;
    qzms24 = std::pow((120.0 - sfour_) / kEarthRadiusKm, 4.0);
    sfour_ = sfour_ / kEarthRadiusKm + 1.0;
  }
  tsi_ = 1.0 / (ao_ - sfour_);
  eta_ = ao_ * ecco * tsi_;
  const double etasq = eta_ * eta_;
  const double eeta = ecco * eta_;
  const double psisq = std::fabs(1.0 - etasq);
  const double coef = qzms24 * std::pow(tsi_, 4.0);
  const double coef1 = coef / std::pow(psisq, 3.5);
  const double cc2 = coef1 * no *
                     (ao_ * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                      0.375 * kJ2 * tsi_ / psisq * con41_ * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  cc1_ = bstar_ * cc2;
  double cc3 = 0.0;
  if (ecco > 1.0e-4) cc3 = -2.0 * coef * tsi_ * kJ3OverJ2 * no * sinio_ / ecco;
  cc4_ =
      2.0 * no * coef1 * ao_ * omeosq_ *
      (eta_ * (2.0 + 0.5 * etasq) + ecco * (0.5 + 2.0 * etasq) -
       kJ2 * tsi_ / (ao_ * psisq) *
           (-3.0 * con41_ * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
            0.75 * x1mth2_ * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * e.argPerigee)));
  cc5_ = 2.0 * coef1 * ao_ * omeosq_ * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
  omgcof_ = bstar_ * cc3 * std::cos(e.argPerigee);
  xmcof_ = 0.0;
  if (ecco > 1.0e-4) xmcof_ = -kTwoThirds * coef * bstar_ / eeta;
  t2cof_ = 1.5 * cc1_;
  const double delmotemp = 1.0 + eta_ * std::cos(e.meanAnomaly);
  delmo_ = delmotemp * delmotemp * delmotemp;
  sinmao_ = std::sin(e.meanAnomaly);
}

// The drag terms of third to fifth order in time, for perigees of 220 km and above.
void Sgp4Model::InitialiseHigherDrag() {
  const double cc1sq = cc1_ * cc1_;
  d2_ = 4.0 * ao_ * tsi_ * cc1sq;
  const double temp = d2_ * tsi_ * cc1_ / 3.0;
  d3_ = (17.0 * ao_ + sfour_) * temp;
  d4_ = 0.5 * temp * ao_ * tsi_ * (221.0 * ao_ + 31.0 * sfour_) * cc1_;
  t3cof_ = d2_ + 2.0 * cc1sq;
  t4cof_ = 0.25 * (3.0 * d3_ + cc1_ * (12.0 * d2_ + 10.0 * cc1sq));
  t5cof_ =
      0.2 * (3.0 * d4_ + 12.0 * cc1_ * d3_ + 6.0 * d2_ * d2_ + 15.0 * cc1sq * (2.0 * d2_ + cc1sq));
}

OrbitError Sgp4Model::Propagate(double t, TemeState& state) { return Evaluate<true>(t, state); }

OrbitError Sgp4Model::PropagatePosition(double t, TemeState& state) {
  return Evaluate<false>(t, state);
}

template <bool kWithVelocity>
OrbitError Sgp4Model::Evaluate(double t, TemeState& state) {
  const MeanElements& e0 = epochElements_;
  // The secular effects of gravity and drag.
  const double xmdf = e0.meanAnomaly + mdot_ * t;
  const double argpdf = e0.argPerigee + argpdot_ * t;
  const double nodedf = e0.node + nodedot_ * t;
  MeanElements m = e0;
  m.argPerigee = argpdf;
  m.meanAnomaly = xmdf;
  const double t2 = t * t;
  m.node = nodedf + nodecf_ * t2;
  double tempa = 1.0 - cc1_ * t;
  double tempe = bstar_ * cc4_ * t;
  double templ = t2cof_ * t2;
  if (!simpleDrag_) {
    const double delomg = omgcof_ * t;
    const double delmtemp = 1.0 + eta_ * std::cos(xmdf);
    const double delm = xmcof_ * (delmtemp * delmtemp * delmtemp - delmo_);
    const double temp = delomg + delm;
    m.meanAnomaly = xmdf + temp;
    m.argPerigee = argpdf - temp;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    tempa = tempa - d2_ * t2 - d3_ * t3 - d4_ * t4;
    tempe = tempe + bstar_ * cc5_ * (std::sin(m.meanAnomaly) - sinmao_);
    templ = templ + t3cof_ * t3 + t4 * (t4cof_ + t * t5cof_);
  }
  if (deepSpace_) deepSpace_->AddSecularEffects(t, m);
  if (!(m.meanMotion > 0.0)) return OrbitError::kMeanMotion;

  // Near the earth the mean motion is the epoch's, whose semi-major axis is known already.
  const double meanAxis = deepSpace_ ? std::pow(wgs72::kXke / m.meanMotion, kTwoThirds) : ao_;
  const double am = meanAxis * tempa * tempa;
  m.eccentricity = m.eccentricity - tempe;
  if (!(m.eccentricity < 1.0) || m.eccentricity < -0.001) return OrbitError::kEccentricity;
  if (m.eccentricity < 1.0e-6) m.eccentricity = 1.0e-6;
  m.meanAnomaly = m.meanAnomaly + e0.meanMotion * templ;
  double xlm = m.meanAnomaly + m.argPerigee + m.node;
  m.node = std::fmod(m.node, kTwoPi);
  m.argPerigee = std::fmod(m.argPerigee, kTwoPi);
  xlm = std::fmod(xlm, kTwoPi);
  m.meanAnomaly = std::fmod(xlm - m.argPerigee - m.node, kTwoPi);

  // The lunar-solar periodics, and the long-period coefficients of the perturbed inclination.
  double sinip = sinio_;
  double cosip = cosio_;
  double aycof = aycof_;
  double xlcof = xlcof_;
  double con41 = con41_;
  double x1mth2 = x1mth2_;
  double x7thm1 = x7thm1_;
  if (deepSpace_) {
    deepSpace_->AddPeriodics(t, m);
    if (m.inclination < 0.0) {
      m.inclination = -m.inclination;
      m.node = m.node + kPi;
      m.argPerigee = m.argPerigee - kPi;
    }
    if (m.eccentricity < 0.0 || m.eccentricity > 1.0) return OrbitError::kPerturbedEccentricity;
    sinip = std::sin(m.inclination);
    cosip = std::cos(m.inclination);
    aycof = -0.5 * kJ3OverJ2 * sinip;
    xlcof = LongPeriodLongitudeCoefficient(sinip, cosip);
    const double cosisq = cosip * cosip;
    con41 = 3.0 * cosisq - 1.0;
    x1mth2 = 1.0 - cosisq;
    x7thm1 = 7.0 * cosisq - 1.0;
  }

  // The long-period periodics of J3.
  const double ep = m.eccentricity;
  const double axnl = ep * std::cos(m.argPerigee);
  double temp = 1.0 / (am * (1.0 - ep * ep));
  const double aynl = ep * std::sin(m.argPerigee) + temp * aycof;
  const double xl = m.meanAnomaly + m.argPerigee + m.node + temp * xlcof * axnl;

  // Kepler's equation in the variables of the long-period terms, each Newton step at most 0.95.
  const double u = std::fmod(xl - m.node, kTwoPi);
  double eo1 = u;
  double tem5 = 9999.9;
  double sineo1 = 0;
  double coseo1 = 0;
  for (int iteration = 1; std::fabs(tem5) >= 1.0e-12 && iteration <= 10; ++iteration) {
    sineo1 = std::sin(eo1);
    coseo1 = std::cos(eo1);
    tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
    tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
    if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
    eo1 = eo1 + tem5;
  }

  // The short-period periodics of J2.
  const double ecose = axnl * coseo1 + aynl * sineo1;
  const double esine = axnl * sineo1 - aynl * coseo1;
  const double el2 = axnl * axnl + aynl * aynl;
  const double pl = am * (1.0 - el2);
  if (pl < 0.0) return OrbitError::kSemiLatusRectum;
  const double rl = am * (1.0 - ecose);
  const double betal = std::sqrt(1.0 - el2);
  temp = esine / (1.0 + betal);
  const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
  const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
  double su = std::atan2(sinu, cosu);
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  temp = 1.0 / pl;
  const double temp1 = 0.5 * kJ2 * temp;
  const double temp2 = temp1 * temp;

  const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
  su = su - 0.25 * temp2 * x7thm1 * sin2u;
  const double xnode = m.node + 1.5 * temp2 * cosip * sin2u;
  const double xinc = m.inclination + 1.5 * temp2 * cosip * sinip * cos2u;
  // The orientation: u along the radius, v across it in the orbit plane.
  const double sinsu = std::sin(su);
  const double cossu = std::cos(su);
  const double snod = std::sin(xnode);
  const double cnod = std::cos(xnode);
  const double sini = std::sin(xinc);
  const double cosi = std::cos(xinc);
  const double xmx = -snod * cosi;
  const double xmy = cnod * cosi;
  const double ux = xmx * sinsu + cnod * cossu;
  const double uy = xmy * sinsu + snod * cossu;
  const double uz = sini * sinsu;
  const double vx = xmx * cossu - cnod * sinsu;
  const double vy = xmy * cossu - snod * sinsu;
  const double vz = sini * cossu;
  state.position = {(mrt * ux) * kEarthRadiusKm, (mrt * uy) * kEarthRadiusKm,
                    (mrt * uz) * kEarthRadiusKm};
  if constexpr (kWithVelocity) {
    const double nm = wgs72::kXke / std::pow(am, 1.5);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / wgs72::kXke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / wgs72::kXke;
    state.velocity = {(mvt * ux + rvdot * vx) * wgs72::kVelocityKmPerS,
                      (mvt * uy + rvdot * vy) * wgs72::kVelocityKmPerS,
                      (mvt * uz + rvdot * vz) * wgs72::kVelocityKmPerS};
  }
  if (mrt < 1.0) return OrbitError::kDecayed;
  return OrbitError::kNone;
}

}  // namespace velmora
