// The commands of velmora-cli, each on the window's own jobs: convert runs the import, passes
// the pass search for one station or many, kml the search and the KML export, sketch the search
// and the pass sketch of the window's tooltip.
#pragma once

#include <cstdio>

#include "cli/command_line.h"
#include "cli/folder_settings.h"
#include "cli/progress_bar.h"
#include "cli/standard_output.h"
#include "common/program_folder.h"

namespace velmora {

struct CommandContext {
  const CommandLine& line;
  const ProgramFolder& folder;             // held by this process's folder lock
  const FolderSettingsFile& settingsFile;  // its tervane.ini, read once at the start
  StandardOutput& out;
  std::FILE* err;
  ProgressBar& progress;
};

// Each gives the program's exit code (cli_program.h).
int RunConvert(const CommandContext& context);
int RunPasses(const CommandContext& context);
int RunKml(const CommandContext& context);
int RunSketch(const CommandContext& context);

}  // namespace velmora
