// Shared inputs of the fault and strange-input tests: source track texts, a small track around
// one pass, whole-file helpers and the process's peak memory.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "passes/pass_search.h"
#include "tests/support/output_checks.h"
#include "tests/support/temp_folder.h"
#include "track/track_point.h"

namespace velmora {

namespace reliability {

using ::velmora::HasCyrillic;
using ::velmora::SomethingAt;

inline constexpr std::size_t kSourceHeaderLength = 100;  // characters the import never examines

// One record of a source track, such as "15 Jun 2012 08:20:10.000    55.7000    37.6000  700.000".
inline std::string SourceRecord(int day, std::string_view month, int year, int hour, int minute,
                                double second, double latitude, double longitude, double aux) {
  char text[160];
  std::snprintf(text, sizeof text, "%2d %.3s %04d %02d:%02d:%06.3f %12.4f %12.4f %12.3f", day,
                month.data(), year, hour, minute, second, latitude, longitude, aux);
  return text;
}

// A source track: a header of exactly 100 characters, then the records separated by line feeds,
// 10 seconds apart from 08:20:00 (up to 240 records stay within the hour).
inline std::string SourceText(int recordCount, int firstMinute = 20) {
  std::string text(kSourceHeaderLength - 1, '-');
  text.replace(0, 24, "Ground track, UT, 10 s  ");
  text += '\n';
  for (int i = 0; i < recordCount; ++i) {
    const int seconds = 10 * i;
    text += SourceRecord(15, "Jun", 2012, 8, firstMinute + seconds / 60, seconds % 60,
                         55.7 + 0.01 * i, 37.6 - 0.02 * i, 700.125);
    text += '\n';
  }
  return text;
}

// Five points 10 seconds apart around the closest point 3, at 22 Jun 2012 14:35:20, so that
// pass 1 exports into "22_06_14_35_20.kml".
inline constexpr const char* kPassKmlName = "22_06_14_35_20.kml";
inline TrackTable PassTrack() {
  TrackTable track;
  for (int i = 0; i < 5; ++i) {
    TrackPoint point;
    point.Day = 22;
    point.Month = 6;
    point.Year = 2012;
    point.Hour = 14;
    point.Minute = 35;
    point.Second = static_cast<float>(10 * i);
    point.Lon = 37.0 + 0.05 * i;
    point.Lat = 55.0 + 0.6 * i;
    point.Aux = 800;
    track.Append(point);
  }
  return track;
}
inline PassTable OnePass() {
  PassTable passes;
  passes.Append(3);
  return passes;
}

// Starts the peak below anew from the memory held now (Linux), so that a test's bound does not
// see what an earlier test in the same process held. Where that is not possible, the peak stays
// that of the whole process, which only makes the bound stricter.
inline void ResetPeakResidentBytes() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
}

// The most memory the process has held at once since it started or since the last reset, in
// bytes.
inline std::int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace reliability

}  // namespace velmora
