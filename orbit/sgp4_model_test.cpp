// The SGP4/SDP4 model against the model's published verification: the element sets of
// SGP4-VER.TLE propagated as the reference program propagated them, every line of its output
// tcppver.out regenerated, and the same errors at the same times. Both files come with Debian's
// python3-sgp4.
#include "orbit/sgp4_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/element_set.h"
#include "orbit/element_set_reader.h"

namespace velmora {

namespace {

const std::string kVerificationFolder = VELMORA_SGP4_DATA_DIR "/";
constexpr double kTolerance = 2e-7;  // minutes, km and km/s: the printed digits allow 1e-8

// A verification case: the set, and the span and step the reference program ran it over.
struct VerificationCase {
  ElementSet elements;
  double startMinutes = 0;
  double stopMinutes = 0;
  double stepMinutes = 0;
};

// A line of the reference output: minutes since epoch, position (km), velocity (km/s).
struct ReferenceLine {
  double minutes = 0;
  double state[6] = {};
};

struct ReferenceBlock {
  int catalogNumber = 0;
  std::vector<ReferenceLine> lines;
};

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The verification sets, read with the checksums passed over (some sets carry a wrong one on
// purpose) and the span of each run after column 69 of its line 2.
std::vector<VerificationCase> VerificationCases() {
  ElementReadOptions options;
  options.checkChecksums = false;
  options.textAfterColumn69 = true;
  const ElementSetsRead read = ReadElementSetsFile(kVerificationFolder + "SGP4-VER.TLE", options);
  EXPECT_TRUE(read.faults.empty()) << read.faults.front();
  std::vector<VerificationCase> cases;
  for (const ReadElementSet& set : read.sets) {
    VerificationCase c;
    c.elements = set.elements;
    const std::size_t line2 = set.text.find("\n2 ");
    std::istringstream span(set.text.substr(line2 + 1 + 69));
    span >> c.startMinutes >> c.stopMinutes >> c.stepMinutes;
    cases.push_back(c);
  }
  return cases;
}

std::vector<ReferenceBlock> ReferenceBlocks() {
  std::vector<ReferenceBlock> blocks;
  for (const std::string& line : FileLines(kVerificationFolder + "tcppver.out")) {
    std::istringstream in(line);
    if (line.find("xx") != std::string::npos) {
      blocks.emplace_back();
      in >> blocks.back().catalogNumber;
      continue;
    }
    ReferenceLine values;
    in >> values.minutes;
    for (double& v : values.state) in >> v;
    if (in && !blocks.empty()) blocks.back().lines.push_back(values);
  }
  return blocks;
}

// The times the reference program printed: the epoch first, then from the start by the step,
// the last one cut to the stop.
std::vector<double> ReferenceTimes(const VerificationCase& c) {
  std::vector<double> times = {0.0};
  double t = c.startMinutes;
  if (std::fabs(t) > 1e-8) t = t - c.stepMinutes;
  while (t < c.stopMinutes) {
    t = t + c.stepMinutes;
    if (t > c.stopMinutes) t = c.stopMinutes;
    times.push_back(t);
  }
  return times;
}

// Where the reference program stops with an error (its output just ends there).
struct ExpectedError {
  int catalogNumber;
  double startMinutes;  // tells the two runs of one satellite apart
  OrbitError error;
  double minutes;
};

const ExpectedError kExpectedErrors[] = {
    {22312, 54.2028672, OrbitError::kEccentricity, 494.2028672},  // decaying: drag eats e
    {28350, 0.0, OrbitError::kEccentricity, 1560.0},
    {28872, 0.0, OrbitError::kDecayed, 55.0},  // perigee below the surface at epoch
    {29141, 0.0, OrbitError::kDecayed, 440.0},
    {33333, 0.0, OrbitError::kSemiLatusRectum, 25.0},
    {20413, 1844000.0, OrbitError::kDecayed, 1844345.0},
};

const ExpectedError* ErrorExpectedFor(const VerificationCase& c) {
  for (const ExpectedError& e : kExpectedErrors) {
    if (e.catalogNumber == c.elements.catalog_number && e.startMinutes == c.startMinutes) return &e;
  }
  return nullptr;
}

double LargestDifference(double minutes, const TemeState& state, const ReferenceLine& reference) {
  double largest = std::fabs(minutes - reference.minutes);
  for (int k = 0; k < 3; ++k) {
    largest = std::max(largest, std::fabs(state.position[k] - reference.state[k]));
    largest = std::max(largest, std::fabs(state.velocity[k] - reference.state[3 + k]));
  }
  return largest;
}

TEST(Sgp4Verification, RegeneratesEveryLineOfTheReferenceOutput) {
  const std::vector<VerificationCase> cases = VerificationCases();
  const std::vector<ReferenceBlock> blocks = ReferenceBlocks();
  ASSERT_EQ(33u, cases.size());
  ASSERT_EQ(cases.size(), blocks.size());

  double largest = 0;
  std::size_t linesCompared = 0;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const VerificationCase& c = cases[n];
    const ReferenceBlock& block = blocks[n];
    const int satellite = c.elements.catalog_number;
    ASSERT_EQ(satellite, block.catalogNumber);

    Sgp4Creation created = Sgp4Model::Create(c.elements);
    if (!created.model) {
      // The one set the model refuses at its epoch: with a mean motion of 0.00001 rev/day the
      // lunar-solar periodics drive the eccentricity beyond 1. The reference program printed one
      // line for it, still holding the state of the satellite before.
      EXPECT_EQ(33334, satellite);
      EXPECT_EQ(OrbitError::kPerturbedEccentricity, created.error);
      ASSERT_EQ(1u, block.lines.size());
      ASSERT_GT(n, 0u);
      const ReferenceLine& before = blocks[n - 1].lines.back();
      for (int k = 0; k < 6; ++k) EXPECT_EQ(before.state[k], block.lines[0].state[k]);
      continue;
    }
    Sgp4Model& model = *created.model;
    const ExpectedError* expected = ErrorExpectedFor(c);
    const std::vector<double> times = ReferenceTimes(c);
    std::size_t line = 0;
    for (double t : times) {
      TemeState state;
      const OrbitError error = model.Propagate(t, state);
      if (error != OrbitError::kNone) {
        ASSERT_NE(nullptr, expected) << satellite << " at " << t << ": " << OrbitErrorCode(error);
        EXPECT_EQ(expected->error, error) << satellite;
        EXPECT_EQ(expected->minutes, t) << satellite;
        break;
      }
      ASSERT_LT(line, block.lines.size()) << satellite << " at " << t;
      const double difference = LargestDifference(t, state, block.lines[line]);
      EXPECT_LE(difference, kTolerance) << satellite << " at " << t;
      largest = std::max(largest, difference);
      ++line;
      ++linesCompared;
    }
    EXPECT_EQ(block.lines.size(), line) << satellite << ": lines left unmatched";
    if (expected != nullptr) {
      EXPECT_LT(line, times.size()) << satellite << ": no error";
    }
  }
  EXPECT_EQ(666u, linesCompared);  // every line of the file but the refused set's
  std::cout << "largest deviation from tcppver.out: " << largest << "\n";
}

ElementSet ElementsOf(const std::string& line1, const std::string& line2) {
  const ElementSetsRead read = ParseElementSets(line1 + "\n" + line2 + "\n", "test.txt");
  if (read.sets.size() != 1) ADD_FAILURE() << line1;
  return read.sets.empty() ? ElementSet{} : read.sets.front().elements;
}

// The resonance integrator goes on from where it stopped, or starts again at the epoch when time
// goes back: in any order of the calls, each state is the one a fresh model gives.
TEST(Sgp4Model, ResultsDoNotDependOnTheOrderOfTheCalls) {
  const char* const sets[][2] = {
      {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
       "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},  // 12 hours
      {"1 24208U 96044A   06177.04061740 -.00000094  00000-0  10000-3 0  1600",
       "2 24208   3.8536  80.0121 0026640 311.0977  48.3000  1.00778054 36119"},  // 24 hours
  };
  const double order[] = {10000.0, 2000.5, 2000.5, 30000.0, -5000.0, -700.0, 719.0, 1441.0, 0.0};
  for (const auto& set : sets) {
    const ElementSet elements = ElementsOf(set[0], set[1]);
    Sgp4Creation reused = Sgp4Model::Create(elements);
    ASSERT_TRUE(reused.model) << set[0];
    for (double t : order) {
      Sgp4Creation fresh = Sgp4Model::Create(elements);
      TemeState expected;
      TemeState got;
      ASSERT_EQ(OrbitError::kNone, fresh.model->Propagate(t, expected));
      ASSERT_EQ(OrbitError::kNone, reused.model->Propagate(t, got));
      EXPECT_EQ(expected.position, got.position) << set[0] << " at " << t;
      EXPECT_EQ(expected.velocity, got.velocity) << set[0] << " at " << t;
    }
  }
}

// The position alone is the position of the whole state, to the bit, near the earth and deep.
TEST(Sgp4Model, ThePositionAloneIsTheStatesPosition) {
  const char* const sets[][2] = {
      {"1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
       "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"},
      {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
       "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
  };
  for (const auto& set : sets) {
    Sgp4Creation created = Sgp4Model::Create(ElementsOf(set[0], set[1]));
    ASSERT_TRUE(created.model) << set[0];
    for (double t : {-1000.0, 0.0, 333.3, 2880.0}) {
      TemeState whole;
      TemeState position;
      ASSERT_EQ(OrbitError::kNone, created.model->Propagate(t, whole));
      ASSERT_EQ(OrbitError::kNone, created.model->PropagatePosition(t, position));
      EXPECT_EQ(whole.position, position.position) << set[0] << " at " << t;
    }
  }
}

// Elements the model cannot start from are refused with the error that names the fault.
TEST(Sgp4Model, RefusesElementsOutOfTheirRange) {
  const ElementSet good =
      ElementsOf("1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
                 "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774");
  ASSERT_TRUE(Sgp4Model::Create(good).model);
  struct Case {
    const char* what;
    void (*spoil)(ElementSet&);
    OrbitError error;
  } cases[] = {
      {"eccentricity 1", [](ElementSet& e) { e.eccentricity = 1.0; }, OrbitError::kEccentricity},
      {"eccentricity below 0", [](ElementSet& e) { e.eccentricity = -0.01; },
       OrbitError::kEccentricity},
      {"inclination not a number", [](ElementSet& e) { e.inclination = std::nan(""); },
       OrbitError::kEccentricity},
      {"mean motion 0", [](ElementSet& e) { e.mean_motion = 0.0; }, OrbitError::kMeanMotion},
      {"mean motion below 0", [](ElementSet& e) { e.mean_motion = -15.0; },
       OrbitError::kMeanMotion},
      {"at perigee, far below the surface",
       [](ElementSet& e) {
         e.eccentricity = 0.3;
         e.mean_anomaly = 0.0;
       },
       OrbitError::kDecayed},
  };
  for (const Case& c : cases) {
    ElementSet spoilt = good;
    c.spoil(spoilt);
    const Sgp4Creation created = Sgp4Model::Create(spoilt);
    EXPECT_FALSE(created.model) << c.what;
    EXPECT_EQ(c.error, created.error) << c.what;
  }
}

TEST(Sgp4Model, EachErrorHasAMeaningOfItsOwn) {
  std::vector<std::string_view> meanings;
  for (int code = 1; code <= 6; ++code) {
    const auto error = static_cast<OrbitError>(code);
    EXPECT_EQ(code, OrbitErrorCode(error));
    meanings.push_back(OrbitErrorMeaning(error));
  }
  EXPECT_EQ("спутник сошёл с орбиты", OrbitErrorMeaning(OrbitError::kDecayed));
  std::sort(meanings.begin(), meanings.end());
  EXPECT_EQ(meanings.end(), std::adjacent_find(meanings.begin(), meanings.end()));
}

}  // namespace

}  // namespace velmora
