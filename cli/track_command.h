// velmora-cli track: the ground track of each chosen satellite of a file of element sets,
// written as a track file that the window and convert read.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "orbit/element_set.h"

namespace velmora {

// The exit code (cli_program.h). Needs no folder lock: it writes track files only.
int RunTrack(const CommandContext& context);

// The file name of a satellite's track: the letters and digits of its name (ASCII), every other
// character "_"; the catalogue number when there is no name; ".txt" after it.
std::string TrackFileName(const ElementSet& elements);

}  // namespace velmora
