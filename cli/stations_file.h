// The stations file of `passes --stations`: a CSV table (RFC 4180 quoting, CR LF or LF line
// ends, UTF-8 with or without a byte order mark) whose header row is
// name,latitude,longitude,max_dist_km. Blank lines are skipped; columns after the fourth are
// ignored. An empty max_dist_km means the distance of the command line or of tervane.ini. A
// name holds no control character (below U+0020, and U+007F): it goes into list lines and
// calendar texts. The file is read whole, up to kStationsFileLimit bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The largest stations file read: 8 MiB, room for 100,000 stations with names of 40 letters,
// so that the stations and their search stay within a bounded memory. A larger file is refused
// by its size before it is read.
inline constexpr std::uint64_t kStationsFileLimit = std::uint64_t{8} << 20;

struct StationEntry {
  std::string name;                 // may be empty
  double latitude = 0;              // degrees, north positive, -90 to 90
  double longitude = 0;             // degrees, east positive, -180 to 180
  std::optional<double> maxDistKm;  // 0 or more; unset when the cell is empty
  int line = 0;                     // where the station's row begins in the file, from 1
};

// Reads the stations of a file's text, in the file's order. Gives false, with a reason that names
// the line ("строка 4: ..."), when the text is not such a table. A station appears once: by its
// name, or, without a name, by its coordinates.
bool ParseStations(std::string_view text, std::vector<StationEntry>& stations, std::string& error);

// The same for the file at `path`; the reason then names the file.
bool ReadStationsFile(const std::string& path, std::vector<StationEntry>& stations,
                      std::string& error);

}  // namespace velmora
