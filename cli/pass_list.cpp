// The pass list text.
#include "cli/pass_list.h"

namespace velmora {

std::string PassListText(const std::vector<StationPasses>& stations, bool stationHeaders) {
  std::string text;
  for (const StationPasses& station : stations) {
    if (stationHeaders) text.append("# ").append(station.station.name).append("\n");
    for (const FoundPass& pass : station.passes) text.append(pass.line).append("\n");
  }
  return text;
}

}  // namespace velmora
