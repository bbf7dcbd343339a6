// The layout of conv.dat, the normalized track file: one line per track point, nine fields
// (day, month, year, hour, minute, second, longitude, latitude, the source's third number), each
// starting at the beginning of a 14-column zone, CR LF after every line. The patterns are "0" for
// the five whole fields, "0.000" for the second and the third number, "0.0000" for the degrees.
#pragma once

#include <cstdint>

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

}  // namespace velmora
