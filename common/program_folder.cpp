// The program folder and its file layer.
#include "common/program_folder.h"

#include <utility>

namespace velmora {

ProgramFolder::ProgramFolder(std::string path, FileLayer& files)
    : path_(std::move(path)), files_(&files) {
  // An empty path stays empty: it must never turn into the root folder.
  if (!path_.empty() && path_.back() != '/') path_ += '/';
}

}  // namespace velmora
