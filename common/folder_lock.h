// One program at a time in a program folder: an advisory lock (flock) on the file velmora.lock in
// the folder. The window holds it for its whole life, the command-line program while it writes;
// the lock goes with the process, so a crash leaves nothing stale behind.
#pragma once

#include <string>

namespace velmora {

inline constexpr const char* kLockFileName = "velmora.lock";

class FolderLock {
 public:
  enum class Outcome {
    kHeld,        // this process holds the folder now
    kInUse,       // another process holds it
    kNoLockFile,  // there is no lock file and none can be made (a folder the user cannot
                  // write): Error() says why
    kFailed,      // the lock file cannot be opened or locked: Error() says why
  };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock of the folder (`folderPath` ends with "/"). When another process holds it,
  // waits up to `waitSeconds` for it to be let go.
  Outcome Take(const std::string& folderPath, double waitSeconds = 0);
  bool Held() const { return descriptor_ >= 0; }
  void Release();

  // Why the lock could not be taken, in Russian.
  const std::string& Error() const { return error_; }

 private:
  int descriptor_ = -1;
  std::string error_;
};

}  // namespace velmora
