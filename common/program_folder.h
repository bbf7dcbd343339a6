// The program folder: where every file of the program lives, and the file layer through which
// those files are written (the system's own, or a test's).
#pragma once

#include <string>
#include <string_view>

#include "common/file_layer.h"

namespace velmora {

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
