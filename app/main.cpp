// Velmora: the program starts its one window and ends when the window is closed.
#include <QApplication>

#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  velmora::Form1 window;  // works in the folder of the executable
  window.show();
  return app.exec();
}
