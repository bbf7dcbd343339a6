// Great-circle angles: the spherical law of cosines with a guarded arc cosine.
#include "passes/angular_distance.h"

#include <cmath>

namespace velmora {

namespace {

// Below this sine the arc cosine is taken as 0 or pi; the tangent argument stands in for an
// infinite one.
constexpr double kTinySine = 1e-70;
constexpr double kHugeTangent = 1e70;

double Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

}  // namespace

double ArcCos(double x) {
  if (x > 1) {
    x = 1;
  } else if (x < -1) {
    x = -1;
  }
  const double sine = std::sqrt(1 - x * x);
  const double tangent = sine < kTinySine ? Sign(-x) * kHugeTangent : -x / sine;
  return std::atan(tangent) + 2 * std::atan(1.0);
}

double AngularDistance(double lon1, double lat1, double lon2, double lat2) {
  return AngleFromPoint(lon1, lat1).Angle(lon2, lat2);
}

}  // namespace velmora
