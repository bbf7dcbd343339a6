// The deep-space terms of the SGP4/SDP4 model: lunar-solar secular rates and periodics, and the
// 12- and 24-hour geopotential resonances. The constants are the model's own, as published.
// One unit, as the model describes one deep-space step: the set-up's coefficients feed the secular
// rates, the periodics and the resonance integrator directly, and they share all their constants.
#include "orbit/deep_space.h"

#include <cmath>
#include <numbers>

#include "orbit/wgs72.h"

namespace velmora {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;
constexpr double kTwoThirds = 2.0 / 3.0;
// The sun: eccentricity, mean motion (rad/min), and the coupling constant.
constexpr double kZes = 0.01675;
constexpr double kZns = 1.19459e-5;
constexpr double kC1ss = 2.9864797e-6;
// The moon.
constexpr double kZel = 0.05490;
constexpr double kZnl = 1.5835218e-4;
constexpr double kC1l = 4.7968065e-7;
// The sun's orbit against the equator: inclination and the argument of its perigee.
constexpr double kZsinis = 0.39785416;
constexpr double kZcosis = 0.91744867;
constexpr double kZcosgs = 0.1945905;
constexpr double kZsings = -0.98088458;
// The earth's rotation (rad/min) and the integrator's steps (minutes, and half a step squared).
constexpr double kRptim = 4.37526908801129966e-3;
constexpr double kStep = 720.0;
constexpr double kStepSquaredHalf = 259200.0;
// Below 3 degrees of inclination (or above 177) the node's lunar-solar rate is left out.
constexpr double kNearEquatorial = 5.2359877e-2;

// How strongly one body acts on the orbit: the s and z terms of the model.
struct Coupling {
  double s1, s2, s3, s4, s5, s6, s7;
  double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// The orientation of a body's orbit seen from the satellite's orbit plane.
struct BodyOrbit {
  double zcosg, zsing, zcosi, zsini, zcosh, zsinh, cc;
};

// The satellite's angles at the epoch.
struct SatelliteAngles {
  double sinim, cosim, sinomm, cosomm, emsq, betasq, rtemsq, em, xnoi;
};

Coupling CouplingOf(const BodyOrbit& b, const SatelliteAngles& s) {
  const double a1 = b.zcosg * b.zcosh + b.zsing * b.zcosi * b.zsinh;
  const double a3 = -b.zsing * b.zcosh + b.zcosg * b.zcosi * b.zsinh;
  const double a7 = -b.zcosg * b.zsinh + b.zsing * b.zcosi * b.zcosh;
  const double a8 = b.zsing * b.zsini;
  const double a9 = b.zsing * b.zsinh + b.zcosg * b.zcosi * b.zcosh;
  const double a10 = b.zcosg * b.zsini;
  const double a2 = s.cosim * a7 + s.sinim * a8;
  const double a4 = s.cosim * a9 + s.sinim * a10;
  const double a5 = -s.sinim * a7 + s.cosim * a8;
  const double a6 = -s.sinim * a9 + s.cosim * a10;

  const double x1 = a1 * s.cosomm + a2 * s.sinomm;
  const double x2 = a3 * s.cosomm + a4 * s.sinomm;
  const double x3 = -a1 * s.sinomm + a2 * s.cosomm;
  const double x4 = -a3 * s.sinomm + a4 * s.cosomm;
  const double x5 = a5 * s.sinomm;
  const double x6 = a6 * s.sinomm;
  const double x7 = a5 * s.cosomm;
  const double x8 = a6 * s.cosomm;

  Coupling c{};
  c.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  c.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  c.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  c.z1 = 3.0 * (a1 * a1 + a2 * a2) + c.z31 * s.emsq;
  c.z2 = 6.0 * (a1 * a3 + a2 * a4) + c.z32 * s.emsq;
  c.z3 = 3.0 * (a3 * a3 + a4 * a4) + c.z33 * s.emsq;
  c.z11 = -6.0 * a1 * a5 + s.emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  c.z12 = -6.0 * (a1 * a6 + a3 * a5) +
          s.emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  c.z13 = -6.0 * a3 * a6 + s.emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  c.z21 = 6.0 * a2 * a5 + s.emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  c.z22 =
      6.0 * (a4 * a5 + a2 * a6) + s.emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  c.z23 = 6.0 * a4 * a6 + s.emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  c.z1 = c.z1 + c.z1 + s.betasq * c.z31;
  c.z2 = c.z2 + c.z2 + s.betasq * c.z32;
  c.z3 = c.z3 + c.z3 + s.betasq * c.z33;
  c.s3 = b.cc * s.xnoi;
  c.s2 = -0.5 * c.s3 / s.rtemsq;
  c.s4 = c.s3 * s.rtemsq;
  c.s1 = -15.0 * s.em * c.s4;
  c.s5 = x1 * x3 + x2 * x4;
  c.s6 = x2 * x3 + x1 * x4;
  c.s7 = x2 * x4 - x1 * x3;
  return c;
}

// The long-period amplitudes of a body of orbital eccentricity `ze`.
DeepSpace::BodyPeriodics AmplitudesOf(const Coupling& c, double ze, double emsq,
                                      double meanAnomalyAtEpoch) {
  DeepSpace::BodyPeriodics b;
  b.meanAnomalyAtEpoch = meanAnomalyAtEpoch;
  b.e2 = 2.0 * c.s1 * c.s6;
  b.e3 = 2.0 * c.s1 * c.s7;
  b.i2 = 2.0 * c.s2 * c.z12;
  b.i3 = 2.0 * c.s2 * (c.z13 - c.z11);
  b.l2 = -2.0 * c.s3 * c.z2;
  b.l3 = -2.0 * c.s3 * (c.z3 - c.z1);
  b.l4 = -2.0 * c.s3 * (-21.0 - 9.0 * emsq) * ze;
  b.gh2 = 2.0 * c.s4 * c.z32;
  b.gh3 = 2.0 * c.s4 * (c.z33 - c.z31);
  b.gh4 = -18.0 * c.s4 * ze;
  b.h2 = -2.0 * c.s2 * c.z22;
  b.h3 = -2.0 * c.s2 * (c.z23 - c.z21);
  return b;
}

}  // namespace

DeepSpace::DeepSpace(const DeepSpaceEpoch& epoch) { Initialise(epoch); }

void DeepSpace::Initialise(const DeepSpaceEpoch& epoch) {
  const MeanElements& el = epoch.elements;
  siderealAngle_ = epoch.siderealAngle;
  meanMotionAtEpoch_ = el.meanMotion;
  argPerigeeAtEpoch_ = el.argPerigee;
  argPerigeeRate_ = epoch.argPerigeeRate;

  SatelliteAngles sat{};
  const double snodm = std::sin(el.node);
  const double cnodm = std::cos(el.node);
  sat.sinomm = std::sin(el.argPerigee);
  sat.cosomm = std::cos(el.argPerigee);
  sat.sinim = std::sin(el.inclination);
  sat.cosim = std::cos(el.inclination);
  sat.em = el.eccentricity;
  sat.emsq = sat.em * sat.em;
  sat.betasq = 1.0 - sat.emsq;
  sat.rtemsq = std::sqrt(sat.betasq);
  sat.xnoi = 1.0 / el.meanMotion;

  // The moon's orbit at the epoch: its node moves round the ecliptic in 18.6 years.
  const double day = epoch.daysSince1950 + 18261.5;
  const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
  const double stem = std::sin(xnodce);
  const double ctem = std::cos(xnodce);
  const double zcosil = 0.91375164 - 0.03568096 * ctem;
  const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
  const double zsinhl = 0.089683511 * stem / zsinil;
  const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
  const double gam = 5.8351514 + 0.0019443680 * day;
  double zx = 0.39785416 * stem / zsinil;
  const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
  zx = std::atan2(zx, zy);
  zx = gam + zx - xnodce;

  const BodyOrbit sunOrbit{kZcosgs, kZsings, kZcosis, kZsinis, cnodm, snodm, kC1ss};
  const BodyOrbit moonOrbit{std::cos(zx),
                            std::sin(zx),
                            zcosil,
                            zsinil,
                            zcoshl * cnodm + zsinhl * snodm,
                            snodm * zcoshl - cnodm * zsinhl,
                            kC1l};
  const Coupling s = CouplingOf(sunOrbit, sat);
  const Coupling m = CouplingOf(moonOrbit, sat);

  const double emsq = sat.emsq;
  sun_ = AmplitudesOf(s, kZes, emsq, std::fmod(6.2565837 + 0.017201977 * day, kTwoPi));
  moon_ = AmplitudesOf(m, kZel, emsq, std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi));

  // The secular rates: the sun's, then the moon's added.
  const bool nearEquatorial =
      el.inclination < kNearEquatorial || el.inclination > kPi - kNearEquatorial;
  const double ses = s.s1 * kZns * s.s5;
  const double sis = s.s2 * kZns * (s.z11 + s.z13);
  const double sls = -kZns * s.s3 * (s.z1 + s.z3 - 14.0 - 6.0 * emsq);
  const double sghs = s.s4 * kZns * (s.z31 + s.z33 - 6.0);
  double shs = -kZns * s.s2 * (s.z21 + s.z23);
  if (nearEquatorial) shs = 0.0;
  if (sat.sinim != 0.0) shs = shs / sat.sinim;
  const double sgs = sghs - sat.cosim * shs;

  dedt_ = ses + m.s1 * kZnl * m.s5;
  didt_ = sis + m.s2 * kZnl * (m.z11 + m.z13);
  dmdt_ = sls - kZnl * m.s3 * (m.z1 + m.z3 - 14.0 - 6.0 * emsq);
  const double sghl = m.s4 * kZnl * (m.z31 + m.z33 - 6.0);
  double shll = -kZnl * m.s2 * (m.z21 + m.z23);
  if (nearEquatorial) shll = 0.0;
  domdt_ = sgs + sghl;
  dnodt_ = shs;
  if (sat.sinim != 0.0) {
    domdt_ = domdt_ - sat.cosim / sat.sinim * shll;
    dnodt_ = dnodt_ + shll / sat.sinim;
  }

  // The resonances: a period of 0.8 to 1.2 days, or of 11.3 to 12.7 hours with an eccentricity
  // of 0.5 or more.
  const double nm = el.meanMotion;
  if (nm < 0.0052359877 && nm > 0.0034906585) resonance_ = Resonance::kSynchronous;
  if (nm >= 8.26e-3 && nm <= 9.24e-3 && el.eccentricity >= 0.5) {
    resonance_ = Resonance::kHalfDay;
  }
  if (resonance_ == Resonance::kNone) return;
  const double aOverN = std::pow(nm / wgs72::kXke, kTwoThirds);
  if (resonance_ == Resonance::kHalfDay) {
    InitialiseHalfDay(epoch, sat.sinim, sat.cosim, aOverN);
  } else {
    InitialiseSynchronous(epoch, sat.sinim, sat.cosim, emsq, aOverN);
  }
  xli_ = xlamo_;
  xni_ = meanMotionAtEpoch_;
  atime_ = 0.0;
}

void DeepSpace::InitialiseHalfDay(const DeepSpaceEpoch& epoch, double sinim, double cosim,
                                  double aonv) {
  constexpr double kRoot22 = 1.7891679e-6;
  constexpr double kRoot32 = 3.7393792e-7;
  constexpr double kRoot44 = 7.3636953e-9;
  constexpr double kRoot52 = 1.1428639e-7;
  constexpr double kRoot54 = 2.1765803e-9;
  const MeanElements& el = epoch.elements;
  const double em = el.eccentricity;
  const double emsq = em * em;
  const double eoc = em * emsq;
  const double cosisq = cosim * cosim;

  // The eccentricity functions, fitted over the eccentricities of such orbits.
  const double g201 = -0.306 - (em - 0.64) * 0.440;
  double g211, g310, g322, g410, g422, g520;
  if (em <= 0.65) {
    g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
    g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
    g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
    g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
    g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
    g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
  } else {
    g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
    g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
    g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
    g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
    g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
    if (em > 0.715) {
      g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
    } else {
      g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
    }
  }
  double g533, g521, g532;
  if (em < 0.7) {
    g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
    g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
    g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
  } else {
    g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
    g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
    g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
  }

  // The inclination functions.
  const double sini2 = sinim * sinim;
  const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
  const double f221 = 1.5 * sini2;
  const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
  const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
  const double f441 = 35.0 * sini2 * f220;
  const double f442 = 39.3750 * sini2 * sini2;
  const double f522 = 9.84375 * sinim *
                      (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                       0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
  const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                               6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
  const double f542 =
      29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
  const double f543 =
      29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));

  const double nm = el.meanMotion;
  const double xno2 = nm * nm;
  const double ainv2 = aonv * aonv;
  double temp1 = 3.0 * xno2 * ainv2;
  double temp = temp1 * kRoot22;
  d2201_ = temp * f220 * g201;
  d2211_ = temp * f221 * g211;
  temp1 = temp1 * aonv;
  temp = temp1 * kRoot32;
  d3210_ = temp * f321 * g310;
  d3222_ = temp * f322 * g322;
  temp1 = temp1 * aonv;
  temp = 2.0 * temp1 * kRoot44;
  d4410_ = temp * f441 * g410;
  d4422_ = temp * f442 * g422;
  temp1 = temp1 * aonv;
  temp = temp1 * kRoot52;
  d5220_ = temp * f522 * g520;
  d5232_ = temp * f523 * g532;
  temp = 2.0 * temp1 * kRoot54;
  d5421_ = temp * f542 * g521;
  d5433_ = temp * f543 * g533;

  const double theta = std::fmod(siderealAngle_, kTwoPi);
  xlamo_ = std::fmod(el.meanAnomaly + el.node + el.node - theta - theta, kTwoPi);
  xfact_ = epoch.meanAnomalyRate + dmdt_ + 2.0 * (epoch.nodeRate + dnodt_ - kRptim) - nm;
}

void DeepSpace::InitialiseSynchronous(const DeepSpaceEpoch& epoch, double sinim, double cosim,
                                      double emsq, double aonv) {
  constexpr double kQ22 = 1.7891679e-6;
  constexpr double kQ31 = 2.1460748e-6;
  constexpr double kQ33 = 2.2123015e-7;
  const MeanElements& el = epoch.elements;
  const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
  const double g310 = 1.0 + 2.0 * emsq;
  const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
  const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
  const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
  double f330 = 1.0 + cosim;
  f330 = 1.875 * f330 * f330 * f330;
  const double nm = el.meanMotion;
  const double del1 = 3.0 * nm * nm * aonv * aonv;
  del2_ = 2.0 * del1 * f220 * g200 * kQ22;
  del3_ = 3.0 * del1 * f330 * g300 * kQ33 * aonv;
  del1_ = del1 * f311 * g310 * kQ31 * aonv;

  const double theta = std::fmod(siderealAngle_, kTwoPi);
  xlamo_ = std::fmod(el.meanAnomaly + el.node + el.argPerigee - theta, kTwoPi);
  const double xpidot = epoch.argPerigeeRate + epoch.nodeRate;
  xfact_ = epoch.meanAnomalyRate + xpidot - kRptim + dmdt_ + domdt_ + dnodt_ - nm;
}

// The rates of the resonant mean motion (xndt), of the longitude (xldot) and the mean motion's
// second derivative (xnddt), at the integrator's point.
void DeepSpace::ResonanceRates(double& xndt, double& xldot, double& xnddt) const {
  constexpr double kFasx2 = 0.13130908;
  constexpr double kFasx4 = 2.8843198;
  constexpr double kFasx6 = 0.37448087;
  constexpr double kG22 = 5.7686396;
  constexpr double kG32 = 0.95240898;
  constexpr double kG44 = 1.8014998;
  constexpr double kG52 = 1.0508330;
  constexpr double kG54 = 4.4108898;
  const double xli = xli_;
  xldot = xni_ + xfact_;
  if (resonance_ == Resonance::kSynchronous) {
    xndt = del1_ * std::sin(xli - kFasx2) + del2_ * std::sin(2.0 * (xli - kFasx4)) +
           del3_ * std::sin(3.0 * (xli - kFasx6));
    xnddt = del1_ * std::cos(xli - kFasx2) + 2.0 * del2_ * std::cos(2.0 * (xli - kFasx4)) +
            3.0 * del3_ * std::cos(3.0 * (xli - kFasx6));
  } else {
    const double xomi = argPerigeeAtEpoch_ + argPerigeeRate_ * atime_;
    const double x2omi = xomi + xomi;
    const double x2li = xli + xli;
    xndt = d2201_ * std::sin(x2omi + xli - kG22) + d2211_ * std::sin(xli - kG22) +
           d3210_ * std::sin(xomi + xli - kG32) + d3222_ * std::sin(-xomi + xli - kG32) +
           d4410_ * std::sin(x2omi + x2li - kG44) + d4422_ * std::sin(x2li - kG44) +
           d5220_ * std::sin(xomi + xli - kG52) + d5232_ * std::sin(-xomi + xli - kG52) +
           d5421_ * std::sin(xomi + x2li - kG54) + d5433_ * std::sin(-xomi + x2li - kG54);
    xnddt = d2201_ * std::cos(x2omi + xli - kG22) + d2211_ * std::cos(xli - kG22) +
            d3210_ * std::cos(xomi + xli - kG32) + d3222_ * std::cos(-xomi + xli - kG32) +
            d5220_ * std::cos(xomi + xli - kG52) + d5232_ * std::cos(-xomi + xli - kG52) +
            2.0 * (d4410_ * std::cos(x2omi + x2li - kG44) + d4422_ * std::cos(x2li - kG44) +
                   d5421_ * std::cos(xomi + x2li - kG54) + d5433_ * std::cos(-xomi + x2li - kG54));
  }
  xnddt = xnddt * xldot;
}

void DeepSpace::AddSecularEffects(double t, MeanElements& el) {
  el.eccentricity = el.eccentricity + dedt_ * t;
  el.inclination = el.inclination + didt_ * t;
  el.argPerigee = el.argPerigee + domdt_ * t;
  el.node = el.node + dnodt_ * t;
  el.meanAnomaly = el.meanAnomaly + dmdt_ * t;
  if (resonance_ == Resonance::kNone) return;

  // Start again at the epoch when time went back towards it or to the other side of it.
  if (atime_ == 0.0 || t * atime_ <= 0.0 || std::fabs(t) < std::fabs(atime_)) {
    atime_ = 0.0;
    xni_ = meanMotionAtEpoch_;
    xli_ = xlamo_;
  }
  const double delt = t > 0.0 ? kStep : -kStep;
  double xndt = 0, xldot = 0, xnddt = 0;
  ResonanceRates(xndt, xldot, xnddt);
  while (std::fabs(t - atime_) >= kStep) {
    xli_ = xli_ + xldot * delt + xndt * kStepSquaredHalf;
    xni_ = xni_ + xndt * delt + xnddt * kStepSquaredHalf;
    atime_ = atime_ + delt;
    ResonanceRates(xndt, xldot, xnddt);
  }
  // The rest of the way by a Taylor series from the last step.
  const double ft = t - atime_;
  const double nm = xni_ + xndt * ft + xnddt * ft * ft * 0.5;
  const double xl = xli_ + xldot * ft + xndt * ft * ft * 0.5;
  const double theta = std::fmod(siderealAngle_ + t * kRptim, kTwoPi);
  if (resonance_ == Resonance::kHalfDay) {
    el.meanAnomaly = xl - 2.0 * el.node + 2.0 * theta;
  } else {
    el.meanAnomaly = xl - el.node - el.argPerigee + theta;
  }
  const double dndt = nm - meanMotionAtEpoch_;
  el.meanMotion = meanMotionAtEpoch_ + dndt;
}

DeepSpace::Periodics DeepSpace::BodyTerms(const BodyPeriodics& body, double anomalyRate,
                                          double eccentricity, double minutes) {
  const double zm = body.meanAnomalyAtEpoch + anomalyRate * minutes;
  const double zf = zm + 2.0 * eccentricity * std::sin(zm);
  const double sinzf = std::sin(zf);
  const double f2 = 0.5 * sinzf * sinzf - 0.25;
  const double f3 = -0.5 * sinzf * std::cos(zf);
  Periodics p;
  p.e = body.e2 * f2 + body.e3 * f3;
  p.i = body.i2 * f2 + body.i3 * f3;
  p.l = body.l2 * f2 + body.l3 * f3 + body.l4 * sinzf;
  p.gh = body.gh2 * f2 + body.gh3 * f3 + body.gh4 * sinzf;
  p.h = body.h2 * f2 + body.h3 * f3;
  return p;
}

void DeepSpace::AddPeriodics(double minutes, MeanElements& el) const {
  const Periodics s = BodyTerms(sun_, kZns, kZes, minutes);
  const Periodics m = BodyTerms(moon_, kZnl, kZel, minutes);
  const double pe = s.e + m.e;
  const double pinc = s.i + m.i;
  const double pl = s.l + m.l;
  double pgh = s.gh + m.gh;
  double ph = s.h + m.h;

  el.inclination = el.inclination + pinc;
  el.eccentricity = el.eccentricity + pe;
  const double sinip = std::sin(el.inclination);
  const double cosip = std::cos(el.inclination);
  if (el.inclination >= 0.2) {
    ph = ph / sinip;
    pgh = pgh - cosip * ph;
    el.argPerigee = el.argPerigee + pgh;
    el.node = el.node + ph;
    el.meanAnomaly = el.meanAnomaly + pl;
    return;
  }
  // Lyddane: the periodics on the components of the node's direction, sin i times its sine and
  // cosine, and on the longitude, which stay finite where the node itself is not defined.
  const double sinop = std::sin(el.node);
  const double cosop = std::cos(el.node);
  double alfdp = sinip * sinop;
  double betdp = sinip * cosop;
  const double dalf = ph * cosop + pinc * cosip * sinop;
  const double dbet = -ph * sinop + pinc * cosip * cosop;
  alfdp = alfdp + dalf;
  betdp = betdp + dbet;
  double nodep = std::fmod(el.node, kTwoPi);
  double xls = el.meanAnomaly + el.argPerigee + cosip * nodep;
  const double dls = pl + pgh - pinc * nodep * sinip;
  xls = xls + dls;
  const double xnoh = nodep;
  nodep = std::atan2(alfdp, betdp);
  // Keep the node on the same turn as before.
  if (std::fabs(xnoh - nodep) > kPi) {
    if (nodep < xnoh) {
      nodep = nodep + kTwoPi;
    } else {
      nodep = nodep - kTwoPi;
    }
  }
  el.node = nodep;
  el.meanAnomaly = el.meanAnomaly + pl;
  el.argPerigee = xls - el.meanAnomaly - cosip * nodep;
}

}  // namespace velmora
