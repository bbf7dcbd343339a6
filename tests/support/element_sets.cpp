// The element set texts: the columns of the two lines written field by field.
#include "tests/support/element_sets.h"

#include <cmath>
#include <cstdio>

namespace velmora {

namespace element_sets {
namespace {

constexpr std::size_t kChecksumColumn = 68;  // from 0: the 69th

// A value written as the sets write their exponent fields: sign, five digits of the mantissa
// (its point implied before them), the exponent's sign and digit. " 11606-4" is 0.11606e-4.
std::string ExponentField(double value) {
  if (value == 0) return " 00000-0";
  const char sign = value < 0 ? '-' : ' ';
  double magnitude = std::fabs(value);
  int exponent = 0;
  while (magnitude >= 1) {
    magnitude /= 10;
    ++exponent;
  }
  while (magnitude < 0.1) {
    magnitude *= 10;
    --exponent;
  }
  long digits = std::lround(magnitude * 100000);
  if (digits == 100000) {
    digits = 10000;
    ++exponent;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%c%05ld%c%d", sign, digits, exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return text;
}

// The first derivative of the mean motion: " .00001234" or "-.00001234".
std::string DerivativeField(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%c.%08ld", value < 0 ? '-' : ' ',
                std::lround(std::fabs(value) * 1e8));
  return text;
}

std::string WithChecksum(std::string line) {
  line.resize(kChecksumColumn, ' ');
  line += static_cast<char>('0' + TleChecksum(line));
  return line;
}

}  // namespace

int TleChecksum(const std::string& line) {
  int sum = 0;
  for (std::size_t i = 0; i < line.size() && i < kChecksumColumn; ++i) {
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  return sum % 10;
}

std::string TleText(const TleSet& set) {
  char line1[96];
  std::snprintf(line1, sizeof line1, "1 %05dU %02d%03dA   %02d%012.8f %s  00000-0 %s 0  999",
                set.catalogNumber, set.epochYear % 100, set.catalogNumber % 1000,
                set.epochYear % 100, set.epochDay, DerivativeField(set.meanMotionDot).c_str(),
                ExponentField(set.bstar).c_str());
  char line2[96];
  std::snprintf(line2, sizeof line2, "2 %05d %8.4f %8.4f %07ld %8.4f %8.4f %11.8f%5d",
                set.catalogNumber, set.inclination, set.raan, std::lround(set.eccentricity * 1e7),
                set.argOfPerigee, set.meanAnomaly, set.meanMotion, set.revolution % 100000);
  return set.name + "\n" + WithChecksum(line1) + "\n" + WithChecksum(line2) + "\n";
}

OrbitKind GroupSetKind(int index) {
  const int kind = index % 10;
  if (kind < 6) return OrbitKind::kLow;
  if (kind < 8) return OrbitKind::kMedium;
  return kind == 8 ? OrbitKind::kEccentric : OrbitKind::kGeostationary;
}

TleSet GroupSet(int index, int epochYear, double epochDay) {
  TleSet set;
  set.catalogNumber = 90001 + index;
  set.epochYear = epochYear;
  set.epochDay = epochDay;
  // Spread over the planes and phases by index, never twice the same.
  const double spread = std::fmod(index * 137.50776, 360.0);
  set.raan = spread;
  set.argOfPerigee = std::fmod(spread * 3 + 11, 360.0);
  set.meanAnomaly = std::fmod(spread * 7 + 23, 360.0);
  set.revolution = 1000 + index * 37;
  switch (GroupSetKind(index)) {
    case OrbitKind::kLow:
      set.name = "VELSAT LEO-" + std::to_string(index + 1);
      set.inclination = 51.6 + std::fmod(index * 4.7, 47.0);
      set.meanMotion = 14.2 + std::fmod(index * 0.173, 1.6);
      set.eccentricity = 0.0001 + std::fmod(index * 0.00037, 0.002);
      set.meanMotionDot = 0.00000800 + index * 0.00000011;
      set.bstar = 0.00002 + index * 0.0000013;
      break;
    case OrbitKind::kMedium:
      set.name = "VELSAT NAV-" + std::to_string(index + 1);
      set.inclination = 55 + std::fmod(index * 0.31, 3.0);
      set.meanMotion = 2.00561 + std::fmod(index * 0.0001, 0.001);
      set.eccentricity = 0.002 + std::fmod(index * 0.0011, 0.015);
      set.meanMotionDot = -0.00000030;
      break;
    case OrbitKind::kEccentric:
      set.name = "VELSAT HEO-" + std::to_string(index + 1);
      set.inclination = 63.4;
      set.meanMotion = 2.00620 + std::fmod(index * 0.0002, 0.002);
      set.eccentricity = 0.68 + std::fmod(index * 0.003, 0.06);
      set.argOfPerigee = 270;
      set.meanMotionDot = 0.00000120;
      set.bstar = 0.00010;
      break;
    case OrbitKind::kGeostationary:
      set.name = "VELSAT GEO-" + std::to_string(index + 1);
      set.inclination = 0.02 + std::fmod(index * 0.013, 0.09);
      set.meanMotion = 1.00272 + std::fmod(index * 0.000003, 0.00002);
      set.eccentricity = 0.0001 + std::fmod(index * 0.00003, 0.0003);
      set.meanMotionDot = -0.00000280;
      break;
  }
  return set;
}

TleSet FallingSet(int epochYear, double epochDay) {
  TleSet set = GroupSet(0, epochYear, epochDay);
  set.name = "VELSAT FALLING";
  set.catalogNumber = 90999;
  set.meanMotion = 16.0;
  set.eccentricity = 0.0004;
  set.meanMotionDot = 0.005;
  set.bstar = 0.01;
  return set;
}

std::string GroupTleText(int count, int epochYear, double epochDay) {
  std::string text;
  for (int index = 0; index < count; ++index) text += TleText(GroupSet(index, epochYear, epochDay));
  return text;
}

}  // namespace element_sets

}  // namespace velmora
