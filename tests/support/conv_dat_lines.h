// conv.dat lines for test fixtures: one laid out by hand (every field at the start of its
// 14-column zone, which holds for the short fields of a fixture) and one through the program's
// own writer; and a point's values as text for the messages of failed checks.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "track/conv_dat_writer.h"
#include "track/track_point.h"

namespace velmora {

// The nine fields of a fixture line; the ones a test does not name are those of a usual track.
struct ConvDatFields {
  int day = 1;
  int month = 6;
  int year = 2012;
  int hour = 0;
  int minute = 0;
  double second = 0;
  double lon = 0;
  double lat = 0;
  double aux = 100;
};

inline std::string ConvDatFixtureLine(const ConvDatFields& f) {
  char line[256];
  std::snprintf(line, sizeof line, "%-14d%-14d%-14d%-14d%-14d%-14.3f%-14.4f%-14.4f%.3f\r\n", f.day,
                f.month, f.year, f.hour, f.minute, f.second, f.lon, f.lat, f.aux);
  return line;
}

// The line the conversion writes for the point.
inline std::string WrittenTrackLine(const TrackPoint& point) {
  char buffer[kMaxTrackLineLength];
  return std::string(buffer, AppendTrackLine(buffer, point));
}

// The nine values of a point with every digit a double holds, for messages of failed checks.
inline std::string DescribePoint(const TrackPoint& p) {
  std::ostringstream out;
  out.precision(17);
  out << p.Day << " " << p.Month << " " << p.Year << " " << p.Hour << " " << p.Minute << " "
      << p.Second << " " << p.Lon << " " << p.Lat << " " << p.Aux;
  return out.str();
}

}  // namespace velmora
