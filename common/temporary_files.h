// The program's temporary files: those being written are known by name, so that a signal that
// ends the program (SIGTERM, SIGINT, SIGHUP) removes them before it goes, and those an earlier run
// left behind (killed outright, or by a power cut) are removed by whoever next takes the folder's
// lock. A temporary file is named by FileLayer::TemporaryName and held under an advisory lock
// (flock) by its writer until it is renamed or removed, so that a writer working in a folder it
// does not hold (an --out of another folder, a settings file behind a link) loses nothing.
#pragma once

#include <signal.h>

#include <string>

namespace velmora {

// A temporary file being written, known until it is forgotten. Its folder descriptor must stay
// open while it is known.
class KnownTemporary {
 public:
  KnownTemporary() = default;
  // Makes `name` in the folder of `folderDescriptor` known; when every place is taken (more
  // files at once than the program ever writes) it goes unknown, and only the next lock holder
  // removes it.
  KnownTemporary(int folderDescriptor, const std::string& name);
  ~KnownTemporary() { Forget(); }
  KnownTemporary(const KnownTemporary&) = delete;
  KnownTemporary& operator=(const KnownTemporary&) = delete;
  KnownTemporary(KnownTemporary&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  KnownTemporary& operator=(KnownTemporary&& other) noexcept;

  // Before the file is renamed into place or removed.
  void Forget();

 private:
  int slot_ = -1;
};

// Holds SIGTERM, SIGINT and SIGHUP back on this thread for its lifetime, so that a temporary file
// is made and made known in one step: a signal arriving in between waits, and then finds it known.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// From now on SIGTERM, SIGINT and SIGHUP remove every known temporary file, then end the
// program as the signal does by default (its usual exit status).
void RemoveTemporariesOnEndingSignals();

// Removes the regular files of the folder (ending with "/") whose names are temporary names
// exactly and that no writer holds; links and anything else are left alone. Gives how many were
// removed.
int RemoveLeftoverTemporaries(const std::string& folderPath);

}  // namespace velmora
