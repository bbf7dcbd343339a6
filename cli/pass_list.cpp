// The pass list text.
#include "cli/pass_list.h"

namespace velmora {

std::string PassListText(const StationPasses& station, bool stationHeader) {
  std::string text;
  if (stationHeader) text.append("# ").append(station.name).append("\n");
  for (const FoundPass& pass : station.passes) text.append(pass.line).append("\n");
  return text;
}

std::string SatelliteListHeader(const std::string& satellite, int catalogNumber,
                                const StationPasses& station, bool stationHeader) {
  // A name read from an element set file may hold any byte: a control byte would break the line.
  std::string name = satellite;
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  const std::string number = std::to_string(catalogNumber);
  std::string text = "# " + (name.empty() ? number : name + " (" + number + ")");
  if (stationHeader) text.append(" / ").append(station.name);
  text += '\n';
  return text;
}

std::string PassListLines(std::span<const StreamedPass> passes) {
  std::string text;
  for (const StreamedPass& pass : passes) text.append(pass.found.line).append("\n");
  return text;
}

}  // namespace velmora
