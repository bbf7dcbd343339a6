// Ending the program by a signal. SIGTERM (a desktop session that ends, `kill`) and SIGINT
// (Ctrl+C in the terminal that started the program) close the windows as their close buttons do:
// the settings are saved, and a job that runs ends first. A second such signal ends the program
// at once, as it would without this.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmora {

class CloseOnSignals : public QObject {
 public:
  // Takes the two signals over for as long as it lives; one at a time in a process. Make it
  // before the window, so that a signal that comes while the window loads is kept: the windows
  // close once the event loop runs.
  CloseOnSignals();
  ~CloseOnSignals() override;  // the signals get their default handling back
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

  // False when the signals could not be taken over: they end the program as before.
  bool Active() const { return notifier_ != nullptr; }

 private:
  void SignalArrived();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velmora
