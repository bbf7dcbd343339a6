// Fuzz target of the stations file of velmora-cli: any text either gives a reason naming its line
// or stations that keep their ranges and their order, and a table written again from those
// stations (every name quoted, every number with all its digits) reads back as the same stations.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/stations_file.h"
#include "fuzz/fuzz_support.h"

using namespace velmora;  // NOLINT(google-build-using-namespace): a leaf of the project

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string TableOf(const std::vector<StationEntry>& stations) {
  std::string table = "name,latitude,longitude,max_dist_km\r\n";
  for (const StationEntry& s : stations) {
    table += Quoted(s.name) + "," + Number(s.latitude) + "," + Number(s.longitude) + ",";
    if (s.maxDistKm) table += Number(*s.maxDistKm);
    table += "\r\n";
  }
  return table;
}

bool Same(const StationEntry& a, const StationEntry& b) {
  return a.name == b.name && a.latitude == b.latitude && a.longitude == b.longitude &&
         a.maxDistKm == b.maxDistKm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<StationEntry> stations;
  std::string error;
  if (!ParseStations(text, stations, error)) {
    FUZZ_CHECK(!error.empty(), fuzz::Quoted(text));
    return 0;
  }
  int previousLine = 0;
  for (const StationEntry& s : stations) {
    FUZZ_CHECK(std::isfinite(s.latitude) && std::abs(s.latitude) <= 90, fuzz::Quoted(text));
    FUZZ_CHECK(std::isfinite(s.longitude) && std::abs(s.longitude) <= 180, fuzz::Quoted(text));
    FUZZ_CHECK(!s.maxDistKm || (std::isfinite(*s.maxDistKm) && *s.maxDistKm >= 0),
               fuzz::Quoted(text));
    FUZZ_CHECK(s.line > previousLine, fuzz::Quoted(text));
    previousLine = s.line;
  }
  const std::string again = TableOf(stations);
  std::vector<StationEntry> reread;
  FUZZ_CHECK(ParseStations(again, reread, error), error + "\n" + fuzz::Quoted(again));
  FUZZ_CHECK(reread.size() == stations.size(), fuzz::Quoted(again));
  for (std::size_t i = 0; i < stations.size(); ++i) {
    FUZZ_CHECK(Same(stations[i], reread[i]), fuzz::Quoted(text) + "\n" + fuzz::Quoted(again));
  }
  return 0;
}
