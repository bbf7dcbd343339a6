// The settings a command works with: the folder's tervane.ini, read once per run as the window
// reads it, with the values the command line gives in place of the file's. The values the file
// gives go through the ranges the options are held to. The file itself is never written.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "common/app_settings.h"
#include "common/settings_file.h"

namespace velmora {

// The folder's tervane.ini as the run read it.
struct FolderSettingsFile {
  SettingsRead read = SettingsRead::kMissing;
  std::string text;   // kRead: the file's text
  std::string error;  // kFailed: why it could not be read, in Russian
};

// Reads tervane.ini of the folder at `folderPath` (ending with "/" or not).
FolderSettingsFile ReadFolderSettingsFile(const std::string& folderPath);

// Which of the file's settings a command takes when no option gives them.
struct SettingsUse {
  bool station = true;  // Latitude and Longitude (not with --stations)
  bool step = false;    // StepInt (kml only)
};

// The settings of the file (the window's defaults for a missing file or key: 100 km, 1 s,
// latitude and longitude 0) with the options laid over them. Gives false, with the message in
// `error`, when the file could not be read or a value it gives is out of range. A MaxDist beyond
// the search's reach is taken as the reach, with a warning in `warning`.
bool CommandSettings(const CommandLine& line, const FolderSettingsFile& file, SettingsUse use,
                     AppSettings& settings, std::string& error, std::string& warning);

}  // namespace velmora
