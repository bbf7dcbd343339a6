// The program folder: where every file of the program lives, how the window finds its own, and
// the file layer through which those files are written (the system's own, or a test's).
#pragma once

#include <string>
#include <string_view>

#include "common/file_layer.h"

namespace velmora {

// The folder of the running executable, byte for byte whatever its encoding, ending with "/"; empty
// when it cannot be found.
std::string ExecutableFolderPath();

// The name of the window's program folder in the user's home folder, for an installed program.
inline constexpr const char* kHomeProgramFolderName = "Velmora";

// Where the window keeps its files, or why it has no folder.
struct WindowFolder {
  enum class Outcome {
    kExecutableFolder,   // a copy of the program in a folder of its own: that folder
    kHomeFolder,         // an installed program: ~/Velmora, made when missing
    kExecutableUnknown,  // the executable's folder cannot be found
    kNoHome,             // HOME is unset, empty or not an absolute path
    kHomeFolderFailed,   // ~/Velmora cannot be made, or is something other than a folder
  };
  Outcome outcome = Outcome::kExecutableUnknown;
  std::string path;   // ends with "/"; for kHomeFolderFailed the folder that failed; else empty
  std::string error;  // for kHomeFolderFailed: why, in Russian
};

// True for the folders of the system's installed programs and their read-only data (/usr, /bin,
// /sbin and everything under them): no program keeps files of its own there, whoever runs it,
// root included.
bool IsSystemFolder(std::string_view folder);

// The window's program folder, for an executable in `executableFolder` (ending with "/"; empty
// when unknown) and the home folder `home` (the HOME variable; null when unset). The executable's
// folder when it is not a system folder and this process may create files in it; otherwise
// `home`/Velmora, made with permissions for the user alone when missing. Nothing is made when the
// outcome is a failure.
WindowFolder ChooseWindowFolder(const std::string& executableFolder, const char* home);

// ChooseWindowFolder for this process: its executable and its HOME.
WindowFolder FindWindowFolder();

class ProgramFolder {
 public:
  // Not explicit: a folder is named by its path, and most callers have nothing else to say.
  // The path gets a trailing "/" when it has none.
  ProgramFolder(std::string path, FileLayer& files = SystemFileLayer());  // NOLINT

  const std::string& Path() const { return path_; }  // ends with "/"
  std::string File(std::string_view name) const { return path_ + std::string(name); }
  FileLayer& Files() const { return *files_; }

 private:
  std::string path_;
  FileLayer* files_;
};

}  // namespace velmora
