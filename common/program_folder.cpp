// The program folder, how the window finds its own, and its file layer.
#include "common/program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "common/file_access.h"

namespace velmora {

namespace {

// Only the user who runs the program may read its folder: it holds the station's coordinates.
constexpr mode_t kHomeProgramFolderMode = 0700;

// Whether this process, with its effective user and groups (root included), may create files in
// the folder: false on a read-only disk even for root.
bool MayCreateFilesIn(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

WindowFolder Failed(WindowFolder::Outcome outcome, std::string path = {}, std::string error = {}) {
  return {outcome, std::move(path), std::move(error)};
}

// `home`/Velmora/, made when missing; a link to a folder is used as the folder it leads to.
WindowFolder HomeProgramFolder(const char* home) {
  if (home == nullptr || home[0] != '/') return Failed(WindowFolder::Outcome::kNoHome);
  std::string path = home;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path != "/") path += '/';
  path += kHomeProgramFolderName;
  path += '/';
  if (::mkdir(path.c_str(), kHomeProgramFolderMode) != 0 && errno != EEXIST) {
    return Failed(WindowFolder::Outcome::kHomeFolderFailed, path, SystemErrorText(errno));
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    // Something that is no folder stands at the name (a file, a link to nothing).
    return Failed(WindowFolder::Outcome::kHomeFolderFailed, path, SystemErrorText(EEXIST));
  }
  return {WindowFolder::Outcome::kHomeFolder, path, {}};
}

}  // namespace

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

bool IsSystemFolder(std::string_view folder) {
  for (std::string_view system : {"/usr", "/bin", "/sbin"}) {
    if (folder.substr(0, system.size()) == system &&
        (folder.size() == system.size() || folder[system.size()] == '/')) {
      return true;
    }
  }
  return false;
}

WindowFolder ChooseWindowFolder(const std::string& executableFolder, const char* home) {
  if (executableFolder.empty()) return Failed(WindowFolder::Outcome::kExecutableUnknown);
  if (!IsSystemFolder(executableFolder) && MayCreateFilesIn(executableFolder)) {
    return {WindowFolder::Outcome::kExecutableFolder, executableFolder, {}};
  }
  return HomeProgramFolder(home);
}

WindowFolder FindWindowFolder() {
  // Read once, at the start, before any other thread runs.
  return ChooseWindowFolder(ExecutableFolderPath(), std::getenv("HOME"));
}

ProgramFolder::ProgramFolder(std::string path, FileLayer& files)
    : path_(std::move(path)), files_(&files) {
  // An empty path stays empty: it must never turn into the root folder.
  if (!path_.empty() && path_.back() != '/') path_ += '/';
}

}  // namespace velmora
