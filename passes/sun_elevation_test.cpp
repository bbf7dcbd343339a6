// Tests of the sun's elevation against published values, and of its classes at their edges.
#include "passes/sun_elevation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "time/calendar.h"

namespace velmora {
namespace {

// The agreement asked of the elevation with a reference value (degrees).
constexpr double kReferenceTolerance = 0.05;

double Mjd(int year, int month, int day, int hour, int minute, double second) {
  return ModifiedJulianDate(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                            static_cast<std::int16_t>(day), hour + minute / 60.0 + second / 3600);
}

// The worked example of the Solar Position Algorithm of I. Reda and A. Andreas (NREL report
// NREL/TP-560-34302, revised January 2008, Table A5.1): 17 October 2003, 12:30:30 local time at
// UTC-7, at 39.742476 N, 105.1786 W. Its topocentric elevation without refraction, e0, is
// 39.872046 degrees. (The report's site is 1830 m high, ours at height 0: the sun's parallax
// changes by far less than a millionth of a degree over that height.)
TEST(SunElevationTest, AgreesWithTheWorkedExampleOfTheSolarPositionAlgorithm) {
  const std::optional<double> elevation =
      SunElevation(Mjd(2003, 10, 17, 19, 30, 30), -105.1786, 39.742476);
  ASSERT_TRUE(elevation.has_value());
  EXPECT_NEAR(39.872046, *elevation, kReferenceTolerance);
}

// At a pole the sun's elevation is its declination (north pole) or the declination's opposite
// (south pole). The instants are those of the US Naval Observatory's table of the seasons for
// 2012 (Earth's Seasons: equinoxes 20 March 05:14 and 22 September 14:49 UT, solstices 20 June
// 23:09 and 21 December 11:12 UT), given to the minute: the declination is then 0 at the
// equinoxes and the obliquity of the ecliptic, 23.44 degrees (23 degrees 26 minutes), at the
// solstices. In one minute the declination moves by less than 0.0003 degrees; the sun's parallax
// lowers it by 0.0024 degrees.
TEST(SunElevationTest, AtThePolesIsTheDeclinationOfTheSeasonsTable) {
  constexpr double kObliquity = 23.44;
  const struct {
    const char* what;
    double mjd;
    double lat;
    double expected;
  } cases[] = {
      {"March equinox, north pole", Mjd(2012, 3, 20, 5, 14, 0), 90, 0},
      {"March equinox, south pole", Mjd(2012, 3, 20, 5, 14, 0), -90, 0},
      {"June solstice, north pole", Mjd(2012, 6, 20, 23, 9, 0), 90, kObliquity},
      {"June solstice, south pole", Mjd(2012, 6, 20, 23, 9, 0), -90, -kObliquity},
      {"September equinox, north pole", Mjd(2012, 9, 22, 14, 49, 0), 90, 0},
      {"December solstice, north pole", Mjd(2012, 12, 21, 11, 12, 0), 90, -kObliquity},
  };
  for (const auto& c : cases) {
    // Any longitude: at a pole they all meet.
    for (const double lon : {0.0, 123.0, -75.0}) {
      const std::optional<double> elevation = SunElevation(c.mjd, lon, c.lat);
      ASSERT_TRUE(elevation.has_value()) << c.what;
      EXPECT_NEAR(c.expected, *elevation, kReferenceTolerance) << c.what << ", longitude " << lon;
    }
  }
}

TEST(SunElevationTest, NoElevationForAStationOffTheGlobe) {
  const double mjd = Mjd(2012, 6, 15, 12, 0, 0);
  EXPECT_FALSE(SunElevation(mjd, 30, 90.5).has_value());
  EXPECT_FALSE(SunElevation(mjd, 30, -91).has_value());
  EXPECT_FALSE(SunElevation(mjd, std::numeric_limits<double>::quiet_NaN(), 50).has_value());
  EXPECT_FALSE(SunElevation(std::numeric_limits<double>::infinity(), 30, 50).has_value());
  EXPECT_TRUE(SunElevation(mjd, 30, 50).has_value());
}

TEST(SunClassTest, FollowsTheThresholdsAtTheirEdges) {
  const auto below = [](double e) { return std::nextafter(e, -1000.0); };
  const struct {
    double elevation;
    SunClass expected;
    const char* name;
  } cases[] = {
      {90, SunClass::kDay, "day"},
      {-0.833, SunClass::kDay, "day"},
      {below(-0.833), SunClass::kCivil, "civil"},
      {-6, SunClass::kCivil, "civil"},
      {below(-6), SunClass::kNautical, "nautical"},
      {-12, SunClass::kNautical, "nautical"},
      {below(-12), SunClass::kAstronomical, "astronomical"},
      {-18, SunClass::kAstronomical, "astronomical"},
      {below(-18), SunClass::kNight, "night"},
      {-90, SunClass::kNight, "night"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, SunClassOf(c.elevation)) << c.elevation;
    EXPECT_EQ(c.name, SunClassName(SunClassOf(c.elevation))) << c.elevation;
  }
}

}  // namespace
}  // namespace velmora
