// Storing a parsed number into a track point's field: the 16-bit fields take the nearest whole
// number (a half to the even one), the second is single precision. A value that does not fit
// its field is refused, never wrapped or clamped.
#pragma once

#include <cmath>
#include <cstdint>

namespace velmora {

namespace track_fields {

// True, with `result` set, when the value rounds to a whole number from -32768 to 32767.
inline bool ToInt16(double value, std::int16_t& result) {
  if (value >= -32768.0 && value <= 32767.0) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) == value) {  // the usual case, no rounding needed
      result = static_cast<std::int16_t>(whole);
      return true;
    }
  }
  const double rounded = std::rint(value);  // the default rounding: to nearest, ties to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return false;
  result = static_cast<std::int16_t>(rounded);
  return true;
}

// True, with `result` set, when the value rounds to a finite single-precision value. The bound
// lies halfway between the largest single (2^128 - 2^104) and 2^128; a tie there goes to the
// even neighbour 2^128, beyond the range.
inline bool ToSingle(double value, float& result) {
  static const double kOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!(std::fabs(value) < kOverflow)) return false;
  result = static_cast<float>(value);
  return true;
}

}  // namespace track_fields

}  // namespace velmora
