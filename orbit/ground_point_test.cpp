// The ground point against an independent chain: Debian's python3-sgp4 and python3-erfa, run
// by orbit/ground_point_reference.py at test time, for low, high and deep-space orbits over
// several days.
#include "orbit/ground_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/element_set_reader.h"
#include "orbit/sgp4_model.h"
#include "tests/support/temp_folder.h"

namespace velmora {

namespace {

// Checks the ground point in two ways. The first test steps five satellites through several days,
// writes each instant to a text for the Python reference script, and compares the script's answers
// with its own points in metres north, east and up. The answers are matched by position alone, so
// the script has to print one point for each input line in the same order. The second test needs
// no script and compares the two entry points, minutes since epoch and Modified Julian Date, with
// each other.
constexpr double kMetresPerRadian = 6378137.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

struct Satellite {
  const char* what;
  const char* line1;
  const char* line2;
};

// The element lines are of fixed columns, so the blanks inside the strings count. The same strings
// go to our reader and to the reference.
const Satellite kSatellites[] = {
    {"low, drag, perigee 377 km",
     "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
     "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"},
    {"low, sun-synchronous",
     "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
     "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"},
    {"high, 12 hours, not resonant",
     "1 28129U 03058A   06175.57071136 -.00000104  00000-0  10000-3 0   459",
     "2 28129  54.7298 324.8098 0048506 266.2640  93.1663  2.00562768 18443"},
    {"deep space, 12-hour resonance",
     "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
     "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
    {"deep space, synchronous",
     "1 24208U 96044A   06177.04061740 -.00000094  00000-0  10000-3 0  1600",
     "2 24208   3.8536  80.0121 0026640 311.0977  48.3000  1.00778054 36119"},
};

ElementSet ElementsOf(const Satellite& s) {
  const ElementSetsRead read =
      ParseElementSets(std::string(s.line1) + "\n" + s.line2 + "\n", "test.txt");
  if (read.sets.size() != 1) ADD_FAILURE() << s.line1;
  // ADD_FAILURE records the failure but does not leave the function, so an empty result still
  // needs a value to return.
  return read.sets.empty() ? ElementSet{} : read.sets.front().elements;
}

// Half a day before the epoch to three days after it, every 53 minutes.
std::vector<double> SpanMinutes() {
  std::vector<double> minutes;
  // Gives 96 instants, the last at 4315 minutes, so the five satellites make 480 reference lines.
  for (double t = -720; t <= 3 * 1440; t += 53) minutes.push_back(t);
  return minutes;
}

std::string RunReference(const std::string& input) {
  const TempFolder folder("orbit");
  folder.Write("input.txt", input);
  // The single quotes keep a path with blanks in one piece for the shell. Error output joins the
  // normal output, so a Python traceback ends up in the text that the test prints.
  const std::string command = std::string(VELMORA_DEBIAN_PYTHON) + " '" + VELMORA_ORBIT_SOURCE_DIR +
                              "/ground_point_reference.py' < '" + folder.File("input.txt") +
                              "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string output;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  const int status = ::pclose(pipe);
  // Appended after whatever the script printed, so it shows at the end of the output when a read
  // fails.
  if (status != 0) output += "\nexit status " + std::to_string(status);
  return output;
}

TEST(GroundPoint, AgreesWithAnIndependentChainWithinAMetre) {
  std::ostringstream input;
  // Seventeen digits bring a double back unchanged. The default six would cut a date such as
  // 53911.82412 to 53911.8, minutes away from the instant our point was computed for.
  input.precision(17);
  std::vector<GroundPoint> ours;
  for (const Satellite& s : kSatellites) {
    Sgp4Creation created = Sgp4Model::Create(ElementsOf(s));
    ASSERT_TRUE(created.model) << s.what;
    Sgp4Model& model = *created.model;
    for (double t : SpanMinutes()) {
      // Both chains get this one rounded sum, so the rounding of the addition does not count as a
      // difference between them.
      const double mjd = model.EpochDayMjd() + model.EpochDayFraction() + t / 1440.0;
      GroundPoint point;
      ASSERT_EQ(OrbitError::kNone, GroundPointAtMjd(model, mjd, point)) << s.what << " " << t;
      ours.push_back(point);
      input << s.line1 << '|' << s.line2 << '|' << mjd << '\n';
    }
  }
  const std::string output = RunReference(input.str());
  std::istringstream reference(output);
  double largest = 0;
  for (std::size_t n = 0; n < ours.size(); ++n) {
    double latitude = 0, longitude = 0, heightKm = 0;
    // Stops at the first missing or unreadable number and prints the whole output, since later
    // answers could no longer be paired with their points.
    ASSERT_TRUE(reference >> latitude >> longitude >> heightKm) << "line " << n << "\n" << output;
    const GroundPoint& p = ours[n];
    ASSERT_GE(p.longitude, -180.0);
    ASSERT_LE(p.longitude, 180.0);
    double dLongitude = std::fabs(p.longitude - longitude);
    // Longitudes of 179.9999 and -179.9999 differ by 359.9998 as numbers, but by 0.0002 degrees on
    // the ground.
    if (dLongitude > 180) dLongitude = 360 - dLongitude;  // both sides of the date line
    const double northMetres =
        std::fabs(p.latitude - latitude) * kRadiansPerDegree * kMetresPerRadian;
    // Meridians draw together towards the poles: at latitude 60 a degree of longitude is half as
    // long as at the equator.
    const double eastMetres =
        dLongitude * kRadiansPerDegree * kMetresPerRadian * std::cos(latitude * kRadiansPerDegree);
    const double upMetres = std::fabs(p.height_km - heightKm) * 1000.0;
    EXPECT_LT(northMetres, 1.0) << "point " << n;
    EXPECT_LT(eastMetres, 1.0) << "point " << n;
    EXPECT_LT(upMetres, 1.0) << "point " << n;
    largest = std::max({largest, northMetres, eastMetres, upMetres});
  }
  std::cout << "largest difference from the independent chain: " << largest << " m\n";
}

// The two ways of naming the instant give the same point.
TEST(GroundPoint, MinutesSinceEpochAndMjdAgree) {
  const Satellite& s = kSatellites[0];
  Sgp4Creation first = Sgp4Model::Create(ElementsOf(s));
  // GroundPointAt and GroundPointAtMjd take the model by non-const reference, so each way gets its
  // own and neither can depend on calls made by the other.
  Sgp4Creation second = Sgp4Model::Create(ElementsOf(s));
  ASSERT_TRUE(first.model && second.model);
  for (double t : {-100.5, 0.0, 1234.25, 4000.0}) {
    const double mjd = first.model->EpochDayMjd() + first.model->EpochDayFraction() + t / 1440.0;
    GroundPoint byMinutes;
    GroundPoint byMjd;
    ASSERT_EQ(OrbitError::kNone, GroundPointAt(*first.model, t, byMinutes));
    ASSERT_EQ(OrbitError::kNone, GroundPointAtMjd(*second.model, mjd, byMjd));
    // A millionth of a degree is about 0.11 m on the ground; the same figure for the height is in
    // kilometres, so 1 mm.
    EXPECT_NEAR(byMjd.latitude, byMinutes.latitude, 1e-6) << t;
    EXPECT_NEAR(byMjd.longitude, byMinutes.longitude, 1e-6) << t;
    EXPECT_NEAR(byMjd.height_km, byMinutes.height_km, 1e-6) << t;
  }
}

}  // namespace

}  // namespace velmora
