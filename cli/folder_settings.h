// The settings a command works with: the folder's tervane.ini read as the window reads it, with
// the values the command line gives in place of the file's. The file itself is never written.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "common/app_settings.h"

namespace velmora {

inline constexpr const char* kSettingsFileName = "tervane.ini";

// The four settings of tervane.ini in `folderPath` (ending with "/"), with the window's defaults
// for a missing file or key: 100 km, 1 s, latitude and longitude 0.
AppSettings ReadFolderSettings(const std::string& folderPath);

// The folder's settings with the options of the command line laid over them.
AppSettings CommandSettings(const CommandLine& line, const std::string& folderPath);

}  // namespace velmora
