// The one QApplication of the window tests, made on the offscreen platform unless the run names
// another.
#pragma once

#include <QApplication>

namespace velmora {

inline void EnsureTestApplication() {
  if (QApplication::instance() != nullptr) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the test program
}

}  // namespace velmora
