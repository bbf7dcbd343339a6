// The layout of conv.dat, the normalized track file: one line per track point, nine fields
// (day, month, year, hour, minute, second, longitude, latitude, the source's third number), each
// starting at the beginning of a 14-column zone, CR LF after every line. The patterns are "0" for
// the five whole fields, "0.000" for the second and the third number, "0.0000" for the degrees.
#pragma once

#include <cstdint>

#include "common/plain_decimal.h"
#include "track/track_point.h"

namespace velmora {

inline constexpr const char* kTrackFileName = "conv.dat";

// Every field starts at the beginning of a zone of this many columns.
inline constexpr int kTrackZoneWidth = 14;
inline constexpr int kTrackFieldCount = 9;

// The decimals of the second and the third number, and of the degrees.
inline constexpr int kMillisecondDecimals = 3;
inline constexpr int kDegreeDecimals = 4;

// The longest line, with its CR LF: no field is longer than 420 characters with its padding.
inline constexpr int kMaxTrackLineLength = kTrackFieldCount * 420;

// The shortest line the import writes: the ninth field at column 113, at least "0.000", CR LF.
inline constexpr std::uintmax_t kShortestWrittenLine =
    (kTrackFieldCount - 1) * kTrackZoneWidth + 5 + 2;

// The fields of a line as the whole numbers and plain decimals of a usual source record, before
// any of them became a double: the writer turns them into the line's text directly.
struct PlainTrackFields {
  std::uint32_t day = 0;
  std::uint32_t month = 0;
  std::uint32_t year = 0;
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  std::uint32_t milliseconds = 0;  // of the minute: the second times 1000
  PlainDecimal lon;
  PlainDecimal lat;
  PlainDecimal aux;
};

// The second of a plain time stamp: its milliseconds divided once, then made single precision,
// as the reading of "05.123" gives it.
inline float PlainSecond(std::uint32_t milliseconds) {
  return static_cast<float>(static_cast<double>(milliseconds) / 1000.0);
}

// The point with the second and the three numbers its plain fields give.
inline TrackPoint WithPlainValues(const PlainTrackFields& fields, TrackPoint point) {
  point.Second = PlainSecond(fields.milliseconds);
  point.Lat = fields.lat.Value();
  point.Lon = fields.lon.Value();
  point.Aux = fields.aux.Value();
  return point;
}

}  // namespace velmora
