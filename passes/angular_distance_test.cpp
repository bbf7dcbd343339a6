// Tests of the great-circle angle and its guarded arc cosine.
#include "passes/angular_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace velmora {

namespace {

TEST(ArcCosTest, EndsAreExact) {
  EXPECT_EQ(0.0, ArcCos(1));
  EXPECT_EQ(std::acos(-1.0), ArcCos(-1));
  // Rounding may carry a cosine a little past the ends.
  EXPECT_EQ(0.0, ArcCos(1 + 1e-15));
  EXPECT_EQ(std::acos(-1.0), ArcCos(-1 - 1e-15));
  EXPECT_EQ(0.0, ArcCos(1e300));
}

// The library's acos is the independent reference inside the range.
TEST(ArcCosTest, AgreesWithTheLibraryArcCosine) {
  for (double x : {-0.999999, -0.75, -0.5, -1e-20, 0.0, 0.3, 0.5, 0.9986295347545738, 0.999999}) {
    EXPECT_NEAR(std::acos(x), ArcCos(x), 1e-9 * std::max(1.0, std::acos(x))) << x;
  }
  EXPECT_EQ(std::acos(0.0), ArcCos(0.0));
}

// Expected angles from the haversine formula, an independent form that is well conditioned
// for small angles, evaluated in long double.
long double HaversineDegrees(long double lon1, long double lat1, long double lon2,
                             long double lat2) {
  const long double rad = 3.14159265358979323846264338327950288L / 180;
  const long double dlat = (lat2 - lat1) * rad, dlon = (lon2 - lon1) * rad;
  const long double h =
      std::sin(dlat / 2) * std::sin(dlat / 2) +
      std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * std::asin(std::sqrt(h)) / rad;
}

TEST(AngularDistanceTest, KnownAngles) {
  const struct {
    double lon1, lat1, lon2, lat2;
  } cases[] = {{0, 0, 90, 0},       {30, 50, 30, 53},          {10, 60, 11, 60},
               {-170, 60, 170, 60}, {0, 90, 123, -90},         {37.6, 55.75, -74.0, 40.7},
               {0, 0, 180, 0},      {179.5, -10, -179.5, -10}, {30, 50, 30.01, 50}};
  for (const auto& c : cases) {
    const double expected = static_cast<double>(HaversineDegrees(c.lon1, c.lat1, c.lon2, c.lat2));
    EXPECT_NEAR(expected, AngularDistance(c.lon1, c.lat1, c.lon2, c.lat2), 1e-9)
        << c.lon1 << " " << c.lat1 << " " << c.lon2 << " " << c.lat2;
  }
}

TEST(AngularDistanceTest, SymmetricAndWithinRange) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> lon(-540, 540), lat(-90, 90);
  for (int i = 0; i < 100000; ++i) {
    const double lon1 = lon(random), lat1 = lat(random), lon2 = lon(random), lat2 = lat(random);
    const double angle = AngularDistance(lon1, lat1, lon2, lat2);
    ASSERT_EQ(angle, AngularDistance(lon2, lat2, lon1, lat1))
        << lon1 << " " << lat1 << " " << lon2 << " " << lat2;
    ASSERT_TRUE(angle >= 0 && angle <= 180) << angle;
  }
}

TEST(AngularDistanceTest, SamePointIsNearlyZero) {
  for (double lat : {0.0, 45.0, 60.0, -89.9}) {
    const double angle = AngularDistance(30, lat, 30, lat);
    EXPECT_TRUE(angle >= 0 && angle < 1e-5) << lat << " " << angle;
  }
}

// The maximum angle and the distances shown use the same kilometres per degree.
TEST(DegreesToKmTest, OneDegreeIsTheKilometresPerDegree) {
  EXPECT_EQ(kKmPerDegree, DegreesToKm(1));
  EXPECT_NEAR(111.3198, DegreesToKm(1), 1e-4);  // 2 pi 6378.155 / 360, by hand
}

}  // namespace

}  // namespace velmora
