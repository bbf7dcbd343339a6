// The guard of a running job in the main window: the three commands are disabled while the job
// runs and given back however it ends, with the keyboard focus where it was. Only the window's
// wiring includes it.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <array>

#include "app/main_window.h"

namespace velmora {

// Disables the three commands for the length of one job and gives them back however the job
// ends; a command that had the keyboard focus gets it back.
class Form1::JobGuard {
 public:
  explicit JobGuard(Form1& window) : window_(window) {
    QWidget* focused = window_.focusWidget();
    for (QPushButton* button : Buttons()) {
      if (button == focused) focusedButton_ = button;
    }
    window_.jobRunning_ = true;
    for (QPushButton* button : Buttons()) button->setEnabled(false);
  }
  ~JobGuard() {
    for (QPushButton* button : Buttons()) button->setEnabled(window_.writesAllowed_);
    window_.jobRunning_ = false;
    if (window_.statusBoxStale_) window_.RefreshStatusBox();
    if (focusedButton_ != nullptr) focusedButton_->setFocus(Qt::OtherFocusReason);
  }
  JobGuard(const JobGuard&) = delete;
  JobGuard& operator=(const JobGuard&) = delete;

 private:
  std::array<QPushButton*, 3> Buttons() const {
    return {window_.Command1, window_.Command2, window_.Command3};
  }

  Form1& window_;
  QPushButton* focusedButton_ = nullptr;
};

}  // namespace velmora
