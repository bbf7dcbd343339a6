// For the orbit tests only: the standard columns of a two-line element set read into an
// ElementSet, the checksum passed over (some verification sets carry a wrong one on purpose).
// Enough for the fixtures of the model's tests, nothing more: the program reads element files
// with the element-set reader.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "orbit/element_set.h"

namespace velmora::test {

// Columns first..last (1-based, inclusive) of a line, as a number.
inline double TleColumn(const std::string& line, std::size_t first, std::size_t last) {
  return std::stod(line.substr(first - 1, last - first + 1));
}

// A field with an implied leading decimal point and an exponent: " 28098-4" is 0.28098e-4.
inline double TleExponentField(const std::string& line, std::size_t first) {
  const std::string field = line.substr(first - 1, 8);
  const double mantissa = std::stod("0." + field.substr(1, 5));
  const int exponent = std::stoi(field.substr(6, 2));
  return (field[0] == '-' ? -mantissa : mantissa) * std::pow(10.0, exponent);
}

inline ElementSet ElementsFromTleColumns(const std::string& line1, const std::string& line2) {
  ElementSet e;
  e.catalog_number = static_cast<int>(TleColumn(line1, 3, 7));
  const int year = static_cast<int>(TleColumn(line1, 19, 20));
  e.epoch_year = year < 57 ? 2000 + year : 1900 + year;
  e.epoch_day = TleColumn(line1, 21, 32);
  e.bstar = TleExponentField(line1, 54);
  e.inclination = TleColumn(line2, 9, 16);
  e.raan = TleColumn(line2, 18, 25);
  e.eccentricity = std::stod("0." + line2.substr(26, 7));
  e.arg_of_perigee = TleColumn(line2, 35, 42);
  e.mean_anomaly = TleColumn(line2, 44, 51);
  e.mean_motion = TleColumn(line2, 53, 63);
  return e;
}

}  // namespace velmora::test
