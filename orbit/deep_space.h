// The deep-space terms of the SGP4/SDP4 model, for orbits of 225 minutes and longer: the secular
// rates and long-period periodics that the moon and the sun cause, and the geopotential
// resonance of half-day (12-hour, eccentric) and synchronous (24-hour) orbits, whose mean motion
// and longitude are integrated from the epoch in steps of 720 minutes. Angles in radians, time
// in minutes since the epoch, mean motion in radians per minute. The symbols in the code are
// those of the model's published equations, so that each line can be checked against them.
#pragma once

namespace velmora {

// The mean elements as the model carries them from one stage to the next.
struct MeanElements {
  double eccentricity = 0;
  double inclination = 0;  // radians
  double node = 0;         // right ascension of the ascending node (radians)
  double argPerigee = 0;   // argument of perigee (radians)
  double meanAnomaly = 0;  // radians
  double meanMotion = 0;   // radians per minute
};

// What the deep-space terms take from the near-earth initialisation.
struct DeepSpaceEpoch {
  double daysSince1950 = 0;    // the epoch in days since 1949 December 31 00:00 UT
  MeanElements elements;       // at the epoch, the mean motion with the Kozai correction undone
  double siderealAngle = 0;    // Greenwich sidereal angle at the epoch (radians)
  double meanAnomalyRate = 0;  // the secular rates of the earth's zonal harmonics (radians/min)
  double argPerigeeRate = 0;
  double nodeRate = 0;
};

// The deep-space state of one satellite. The resonance integrator keeps where it stopped and
// goes on from there while time moves away from the epoch; it starts again at the epoch when
// time goes back or changes sides, so the result at an instant does not depend on the order of
// the calls, only their cost does: propagate in time order.
class DeepSpace {
 public:
  // The long-period amplitudes of one body (the sun or the moon) and its mean anomaly at epoch.
  struct BodyPeriodics {
    double e2 = 0, e3 = 0, i2 = 0, i3 = 0, l2 = 0, l3 = 0, l4 = 0;
    double gh2 = 0, gh3 = 0, gh4 = 0, h2 = 0, h3 = 0;
    double meanAnomalyAtEpoch = 0;
  };

  explicit DeepSpace(const DeepSpaceEpoch& epoch);

  // Adds the lunar-solar secular rates and the resonance, `t` minutes after the epoch, to the
  // secularly updated elements; `el.meanMotion` goes in as the epoch's, out as the resonant one.
  void AddSecularEffects(double t, MeanElements& el);

  // Adds the lunar-solar long-period periodics. Below 0.2 rad of inclination they go on the node
  // and the perigee by Lyddane's form, which stays finite at an equatorial orbit.
  void AddPeriodics(double minutes, MeanElements& el) const;

 private:
  struct Periodics {
    double e = 0, i = 0, l = 0, gh = 0, h = 0;
  };
  enum class Resonance { kNone, kSynchronous, kHalfDay };

  static Periodics BodyTerms(const BodyPeriodics& body, double anomalyRate, double eccentricity,
                             double minutes);
  void Initialise(const DeepSpaceEpoch& epoch);
  void InitialiseHalfDay(const DeepSpaceEpoch& epoch, double sinim, double cosim, double aonv);
  void InitialiseSynchronous(const DeepSpaceEpoch& epoch, double sinim, double cosim, double emsq,
                             double aonv);
  void ResonanceRates(double& xndt, double& xldot, double& xnddt) const;

  BodyPeriodics sun_;
  BodyPeriodics moon_;
  // Lunar-solar secular rates (per minute).
  double dedt_ = 0, didt_ = 0, dmdt_ = 0, dnodt_ = 0, domdt_ = 0;

  Resonance resonance_ = Resonance::kNone;
  double siderealAngle_ = 0;
  double meanMotionAtEpoch_ = 0;
  double argPerigeeAtEpoch_ = 0;
  double argPerigeeRate_ = 0;
  double xfact_ = 0;  // rate of the resonant longitude less the mean motion
  double xlamo_ = 0;  // resonant longitude at epoch
  // Synchronous resonance coefficients.
  double del1_ = 0, del2_ = 0, del3_ = 0;
  // Half-day resonance coefficients.
  double d2201_ = 0, d2211_ = 0, d3210_ = 0, d3222_ = 0, d4410_ = 0;
  double d4422_ = 0, d5220_ = 0, d5232_ = 0, d5421_ = 0, d5433_ = 0;
  // The integrator: its time (minutes), longitude and mean motion there.
  double atime_ = 0, xli_ = 0, xni_ = 0;
};

}  // namespace velmora
