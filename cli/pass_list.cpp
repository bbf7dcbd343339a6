// The pass list text.
#include "cli/pass_list.h"

namespace velmora {

std::string PassListText(const StationPasses& station, bool stationHeader) {
  std::string text;
  if (stationHeader) text.append("# ").append(station.name).append("\n");
  for (const FoundPass& pass : station.passes) text.append(pass.line).append("\n");
  return text;
}

}  // namespace velmora
