// The pass list for people and shell scripts: the window's pass list lines, one a line.
#pragma once

#include <string>
#include <vector>

#include "passes/station_search.h"
#include "passes/streamed_pass_search.h"

namespace velmora {

// The lines of one station, each ended by a line feed. With `stationHeader` they follow a line
// "# <name>", which a station without passes has alone.
std::string PassListText(const StationPasses& station, bool stationHeader);

// The lines of one satellite's passes over one station, from a run on element sets, after a line
// "# <satellite name> (<catalogue number>)" (the number alone for a satellite without a name)
// that ends with " / <station name>" when `stationHeader`.
std::string SatellitePassListText(const std::string& satellite, int catalogNumber,
                                  const StationPasses& station,
                                  const std::vector<StreamedPass>& passes, bool stationHeader);

}  // namespace velmora
