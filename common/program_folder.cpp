// The program folder and its file layer.
#include "common/program_folder.h"

#include <unistd.h>

#include <climits>
#include <utility>

namespace velmora {

std::string ExecutableFolderPath() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (path.front() != '/' || slash == std::string::npos) return {};
  path.resize(slash + 1);
  return path;
}

ProgramFolder::ProgramFolder(std::string path, FileLayer& files)
    : path_(std::move(path)), files_(&files) {
  // An empty path stays empty: it must never turn into the root folder.
  if (!path_.empty() && path_.back() != '/') path_ += '/';
}

}  // namespace velmora
