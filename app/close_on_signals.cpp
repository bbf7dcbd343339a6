// Signals that close the windows: the handler only writes a byte into a pipe (all a signal
// handler may safely do); the event loop reads it and closes the windows on the window thread.
#include "app/close_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace velmora {

namespace {

constexpr int kClosingSignals[] = {SIGTERM, SIGINT};

int signalPipe[2] = {-1, -1};  // read end, write end

extern "C" void ForwardSignal(int /*signal*/) {
  const int savedErrno = errno;
  const char byte = 1;
  // Nothing to do when the pipe is full: a close is on its way already.
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

void SetHandler(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  for (int signal : kClosingSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

CloseOnSignals::CloseOnSignals() {
  if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { SignalArrived(); });
  // The handler is taken back after its first signal, so that a second one ends the program
  // even while a job keeps the window open.
  SetHandler(ForwardSignal, SA_RESTART | SA_RESETHAND);
}

CloseOnSignals::~CloseOnSignals() {
  if (!Active()) return;
  SetHandler(SIG_DFL, 0);
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

void CloseOnSignals::SignalArrived() {
  char bytes[16];
  while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
  // A window whose job runs waits for the job to end, as for its close button.
  QApplication::closeAllWindows();
}

}  // namespace velmora
