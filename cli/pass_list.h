// The pass list for people and shell scripts: the window's pass list lines, one a line.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "passes/station_search.h"
#include "passes/streamed_pass_search.h"

namespace velmora {

// The lines of one station, each ended by a line feed. With `stationHeader` they follow a line
// "# <name>", which a station without passes has alone.
std::string PassListText(const StationPasses& station, bool stationHeader);

// The line that opens the block of one satellite's passes over one station, from a run on
// element sets: "# <satellite name> (<catalogue number>)" (the number alone for a satellite
// without a name), followed by " / <station name>" when `stationHeader`; with its line feed.
std::string SatelliteListHeader(const std::string& satellite, int catalogNumber,
                                const StationPasses& station, bool stationHeader);

// The pass list lines of the passes, each ended by a line feed.
std::string PassListLines(std::span<const StreamedPass> passes);

}  // namespace velmora
