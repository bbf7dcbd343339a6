// The pass list for people and shell scripts: the window's pass list lines, one a line.
#pragma once

#include <string>
#include <vector>

#include "passes/station_search.h"

namespace velmora {

// The lines of every station in order, each ended by a line feed. With `stationHeaders` each
// station's lines follow a line "# <name>", which a station without passes has alone.
std::string PassListText(const std::vector<StationPasses>& stations, bool stationHeaders);

}  // namespace velmora
