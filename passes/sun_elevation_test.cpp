// Tests of the sun's elevation against published values, and of its classes at their edges.
#include "passes/sun_elevation.h"

#include <erfa.h>
#include <erfam.h>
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

// The elevation through ERFA's one-call chain, eraApco13 with the full IAU 2006/2000A
// precession-nutation, geometric (no air), UT1 = UTC, as the program's shorter chain must give
// it.
std::optional<double> FullChainElevation(double mjd, double lon, double lat) {
  eraASTROM astrom;
  double equationOfOrigins = 0;
  if (eraApco13(ERFA_DJM0, mjd, 0, lon * ERFA_DD2R, lat * ERFA_DD2R, 0, 0, 0, 0, 15, 0, 0.55,
                &astrom, &equationOfOrigins) < 0) {
    return std::nullopt;
  }
  double towardSun[3] = {-astrom.eh[0], -astrom.eh[1], -astrom.eh[2]};
  double seen[3];
  eraAb(towardSun, astrom.v, astrom.em, astrom.bm1, seen);
  double intermediate[3];
  eraRxp(astrom.bpn, seen, intermediate);
  double ra = 0;
  double dec = 0;
  eraC2s(intermediate, &ra, &dec);
  double azimuth = 0;
  double zenithDistance = 0;
  double hourAngle = 0;
  double observedDec = 0;
  double observedRa = 0;
  eraAtioq(eraAnp(ra), dec, &astrom, &azimuth, &zenithDistance, &hourAngle, &observedDec,
           &observedRa);
  return 90 - zenithDistance * ERFA_DR2D;
}

// The shorter nutation series moves the sun by milliarcseconds: over eighty years, at stations
// from pole to pole, the elevation stays within a hundred-thousandth of a degree of the full
// chain's.
TEST(SunElevationTest, AgreesWithTheFullChainOfTheAstronomicalRoutines) {
  for (double mjd = 40000; mjd < 70000; mjd += 37.131) {
    for (const double lat : {-89.5, -45.0, 0.0, 37.5, 55.7, 89.9}) {
      const double lon = std::fmod(mjd * 7.3, 360) - 180;
      const std::optional<double> full = FullChainElevation(mjd, lon, lat);
      const std::optional<double> ours = SunElevation(mjd, lon, lat);
      ASSERT_TRUE(full.has_value() && ours.has_value()) << mjd;
      EXPECT_NEAR(*full, *ours, 1e-5) << "MJD " << mjd << " at " << lat << ", " << lon;
    }
  }
}

// The ephemeris of a table interpolates the terms of the instant: over two centuries, at every
// phase between its nodes and at stations from pole to pole, within a hundred-millionth of a degree
// of SunElevation, and without an elevation wherever SunElevation has none.
TEST(SunEphemerisTest, AgreesWithSunElevation) {
  SunEphemeris ephemeris;
  for (double mjd = 15020.0; mjd < 88070; mjd += 23.0813) {
    for (const double lat : {-89.5, -45.0, 0.0, 37.5, 55.7, 89.9}) {
      const double lon = std::fmod(mjd * 7.3, 360) - 180;
      const std::optional<double> exact = SunElevation(mjd, lon, lat);
      const std::optional<double> interpolated = ephemeris.Elevation(mjd, lon, lat);
      ASSERT_TRUE(exact.has_value() && interpolated.has_value()) << mjd;
      EXPECT_NEAR(*exact, *interpolated, 1e-8) << "MJD " << mjd << " at " << lat << ", " << lon;
    }
  }
  EXPECT_FALSE(ephemeris.Elevation(60000, 30, 91).has_value());
  EXPECT_FALSE(ephemeris.Elevation(std::numeric_limits<double>::infinity(), 30, 50).has_value());
  EXPECT_EQ(SunElevation(-3e6, 30, 50).has_value(), ephemeris.Elevation(-3e6, 30, 50).has_value());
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
