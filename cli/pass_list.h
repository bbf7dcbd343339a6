// The pass list for people and shell scripts: the window's pass list lines, one a line.
#pragma once

#include <string>
#include <vector>

#include "passes/station_search.h"

namespace velmora {

// The lines of one station, each ended by a line feed. With `stationHeader` they follow a line
// "# <name>", which a station without passes has alone.
std::string PassListText(const StationPasses& station, bool stationHeader);

}  // namespace velmora
