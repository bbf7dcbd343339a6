// The program folder: where every file of the program lives, and the file layer through which
// those files are written (the system's own, or a test's).
#pragma once

#include <string>
#include <string_view>

#include "common/file_layer.h"

namespace velmora {

// The folder of the running executable, byte for byte whatever its encoding, ending with "/"; empty
// when it cannot be found (the caller then writes nothing: there is no other folder to fall
// back to).
std::string ExecutableFolderPath();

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
