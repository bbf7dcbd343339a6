// Element set texts for the tests and the benchmark: two-line element sets of made-up satellites
// laid out and checksummed as the public catalogues publish them, in the mix of a public group
// file: mostly low orbits, some medium ones (navigation, a highly eccentric one) and some
// geostationary ones, whose periods take the model's deep-space terms.
#pragma once

#include <string>

namespace velmora {

namespace element_sets {

struct TleSet {
  std::string name;
  int catalogNumber = 0;
  int epochYear = 2027;   // four digits
  double epochDay = 1.5;  // day of the year with its fraction
  double meanMotionDot = 0;
  double bstar = 0;
  double inclination = 0;   // degrees
  double raan = 0;          // degrees
  double eccentricity = 0;  // below 1
  double argOfPerigee = 0;  // degrees
  double meanAnomaly = 0;   // degrees
  double meanMotion = 0;    // revolutions per day
  int revolution = 0;
};

// The checksum digit of a line: its digits in columns 1 to 68 plus 1 for each "-", modulo 10.
int TleChecksum(const std::string& line);

// The three lines of the set (name line, line 1, line 2), each ended by a line feed.
std::string TleText(const TleSet& set);

enum class OrbitKind { kLow, kMedium, kEccentric, kGeostationary };

// The set number `index` of a group of made-up satellites, catalogue numbers from 90001 on, the
// epoch at `epochDay` of `epochYear`: index modulo 10 gives the kind (0 to 5 low, 6 and 7
// medium, 8 eccentric, 9 geostationary), the rest spreads the planes and phases.
TleSet GroupSet(int index, int epochYear, double epochDay);
OrbitKind GroupSetKind(int index);

// A low satellite whose drag brings it down within days of its epoch at `epochDay` of
// `epochYear`: the model loses it (error 6) about two and a half days later.
TleSet FallingSet(int epochYear, double epochDay);

// `count` sets of the group, one after the other.
std::string GroupTleText(int count, int epochYear, double epochDay);

}  // namespace element_sets

}  // namespace velmora
