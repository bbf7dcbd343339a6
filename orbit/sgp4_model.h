// The SGP4/SDP4 model of one satellite: its state made from a set of mean elements, and its
// position and velocity at a time since the elements' epoch, as the public descriptions of the
// model give them (the 1980 report and its 2006 revision), in the improved mode of operation with
// the WGS-72 constants. Orbits of 225 minutes and longer take the deep-space terms. Positions are
// in km and velocities in km/s, in the TEME frame (the true equator and the mean equinox of date)
// in which the element sets are fitted; time is in minutes since the epoch.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "orbit/deep_space.h"
#include "orbit/element_set.h"

namespace velmora {

// What stops the model, by the numbers the model's descriptions give them.
enum class OrbitError {
  kNone = 0,
  kEccentricity = 1,           // the mean eccentricity left 0 to 1 (0.001 below 0 is tolerated)
  kMeanMotion = 2,             // the mean motion fell to 0 or below
  kPerturbedEccentricity = 3,  // the eccentricity with the lunar-solar periodics left 0 to 1
  kSemiLatusRectum = 4,        // the orbit's semi-latus rectum fell below 0
  kSubOrbital = 5,             // the epoch's elements are sub-orbital (see OrbitErrorMeaning)
  kDecayed = 6,                // the satellite is below the earth's surface: it has decayed
};

// The error's number (0 to 6) and its meaning, for a message, in the program's language.
int OrbitErrorCode(OrbitError error);
std::string_view OrbitErrorMeaning(OrbitError error);

// Position (km) and velocity (km/s) in the TEME frame.
struct TemeState {
  std::array<double, 3> position{};
  std::array<double, 3> velocity{};
};

struct Sgp4Creation;

// One satellite's model. A model is a value of its own, so that each worker keeps its own: the
// deep-space resonance integrator changes its state as it propagates.
class Sgp4Model {
 public:
  // The model of a set, or the error that refuses it: the model is run once at the epoch, and a
  // set that fails there is not usable.
  static Sgp4Creation Create(const ElementSet& elements);

  // The state `t` minutes after the epoch (before it when negative). On an error `state` is left
  // as it was, but for kDecayed, where it holds the point below the surface.
  OrbitError Propagate(double t, TemeState& state);

  // The same for the position alone, which is all a ground point needs: `state.velocity` is
  // left as it was. The position is the one Propagate gives, to the bit.
  OrbitError PropagatePosition(double t, TemeState& state);

  // The epoch as a Modified Julian Date (UTC): the day at 00:00 and the fraction of the day.
  double EpochDayMjd() const { return epochDayMjd_; }
  double EpochDayFraction() const { return epochDayFraction_; }
  bool IsDeepSpace() const { return deepSpace_.has_value(); }

 private:
  Sgp4Model() = default;
  void Initialise(const ElementSet& elements);
  void InitialiseDrag();
  void InitialiseHigherDrag();
  template <bool kWithVelocity>
  OrbitError Evaluate(double t, TemeState& state);

  double epochDayMjd_ = 0;
  double epochDayFraction_ = 0;

  // The elements at epoch (radians, radians per minute; the mean motion with the Kozai
  // correction undone) and the drag term.
  MeanElements epochElements_;
  double bstar_ = 0;

  // The near-earth constants of the model, by the names of its equations.
  double omeosq_ = 0, rteosq_ = 0, cosio_ = 0, sinio_ = 0, cosio2_ = 0, ao_ = 0, sfour_ = 0;
  double tsi_ = 0;
  bool simpleDrag_ = false;  // perigee below 220 km (or deep space): the shorter drag terms
  double aycof_ = 0, con41_ = 0, cc1_ = 0, cc4_ = 0, cc5_ = 0, d2_ = 0, d3_ = 0, d4_ = 0;
  double delmo_ = 0, eta_ = 0, argpdot_ = 0, omgcof_ = 0, sinmao_ = 0, t2cof_ = 0, t3cof_ = 0;
  double t4cof_ = 0, t5cof_ = 0, x1mth2_ = 0, x7thm1_ = 0, mdot_ = 0, nodedot_ = 0, xlcof_ = 0;
  double xmcof_ = 0, nodecf_ = 0;

  std::optional<DeepSpace> deepSpace_;
};

struct Sgp4Creation {
  std::optional<Sgp4Model> model;  // empty when the set is refused
  OrbitError error = OrbitError::kNone;
};

}  // namespace velmora
