// The folder lock: flock on velmora.lock, opened without following a link, so that a link
// planted under that name cannot make the program create or lock a file elsewhere.
#include "common/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/file_access.h"
#include "common/temporary_files.h"
#include "common/translation.h"

namespace velmora {
namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(50);

// Gives the descriptor, or -1 with `missing` telling whether the file is not there at all (and
// errno why it could not be made).
int OpenLockFile(const std::string& path, bool& missing) {
  missing = false;
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0666);
  // A folder the user cannot write still has its lock file if a program ever ran there.
  if (descriptor < 0 && (errno == EACCES || errno == EROFS)) {
    const int createErrno = errno;
    descriptor = ::open(path.c_str(), O_RDONLY | flags);
    missing = descriptor < 0 && errno == ENOENT;
    if (missing) errno = createErrno;
  }
  return descriptor;
}

}  // namespace

FolderLock::Outcome FolderLock::Take(const std::string& folderPath, double waitSeconds) {
  Release();
  error_.clear();
  const std::string path = folderPath + kLockFileName;
  bool missing = false;
  const int descriptor = OpenLockFile(path, missing);
  if (descriptor < 0) {
    const int openErrno = errno;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      // A link is never followed; say what stands there rather than "too many links".
      error_ = std::string(kLockFileName) + ": " + NotARegularFileText(status.st_mode);
      return Outcome::kFailed;
    }
    error_ = std::string(kLockFileName) + ": " + SystemErrorText(openErrno);
    return missing ? Outcome::kNoLockFile : Outcome::kFailed;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    error_ = std::string(kLockFileName) + ": " + NotARegularFileText(status.st_mode);
    return Outcome::kFailed;
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(waitSeconds > 0 ? waitSeconds : 0));
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int lockErrno = errno;
    if (lockErrno == EINTR) continue;
    if (lockErrno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(descriptor);
      if (lockErrno == EWOULDBLOCK) return Outcome::kInUse;
      error_ = SystemErrorText(lockErrno);
      return Outcome::kFailed;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
  descriptor_ = descriptor;
  // No other writer of the program works here now: what temporary files lie about are leftovers
  // of a run that was killed.
  RemoveLeftoverTemporaries(folderPath);
  return Outcome::kHeld;
}

void FolderLock::Release() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);  // closing the last descriptor lets the lock go
  descriptor_ = -1;
}

}  // namespace velmora
