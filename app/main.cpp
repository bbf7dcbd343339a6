// Velmora: the program starts its one window and ends when the window is closed.
#include <QApplication>

#include "app/close_on_signals.h"
#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const velmora::CloseOnSignals closeOnSignals;  // SIGTERM and SIGINT close the window
  velmora::Form1 window;  // in its executable's folder, or ~/Velmora when installed
  window.show();
  return app.exec();
}
