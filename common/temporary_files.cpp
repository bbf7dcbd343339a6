// Temporary files: a fixed table of places that a signal handler may read (atomic states, no
// allocation), and a scan of the folder for leftovers.
#include "common/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "common/file_layer.h"

namespace velmora {
namespace {

constexpr int kPlaces = 32;
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

enum PlaceState : int { kFree, kFilling, kKnown };

struct Place {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};

Place places[kPlaces];  // NOLINT: read by the signal handler, which can reach nothing else

extern "C" void RemoveKnownAndEnd(int signal) {
  for (Place& place : places) {
    if (place.state.load(std::memory_order_acquire) == kKnown) {
      ::unlinkat(place.folder, place.name, 0);
    }
  }
  // The handler was installed to run once: the signal now does what it does by default.
  ::raise(signal);
}

}  // namespace

KnownTemporary::KnownTemporary(int folderDescriptor, const std::string& name) {
  if (name.size() > NAME_MAX) return;
  for (int slot = 0; slot < kPlaces; ++slot) {
    int expected = kFree;
    if (!places[slot].state.compare_exchange_strong(expected, kFilling)) continue;
    places[slot].folder = folderDescriptor;
    std::memcpy(places[slot].name, name.c_str(), name.size() + 1);
    places[slot].state.store(kKnown, std::memory_order_release);
    slot_ = slot;
    return;
  }
}

KnownTemporary& KnownTemporary::operator=(KnownTemporary&& other) noexcept {
  if (this != &other) {
    Forget();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void KnownTemporary::Forget() {
  if (slot_ < 0) return;
  places[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void RemoveTemporariesOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveKnownAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
}

int RemoveLeftoverTemporaries(const std::string& folderPath) {
  const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;
  DIR* listing = ::fdopendir(::dup(folder));
  if (listing == nullptr) {
    ::close(folder);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    // Opened without following a link and without waiting on a FIFO; only a regular file that
    // no writer holds, still under its name, is removed.
    const int file =
        ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(file, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        ::unlinkat(folder, entry->d_name, 0) == 0) {
      ++removed;
    }
    ::close(file);
  }
  ::closedir(listing);
  ::close(folder);
  return removed;
}

}  // namespace velmora
