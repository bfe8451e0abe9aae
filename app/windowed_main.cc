#include <QApplication>

#include "window/console_window.h"
#include "window/windowed_host.h"

// The windowed form: the same logic, its console shown in a window. The run
// ends the process itself, through the window's host.
int main(int argc, char** argv) {
  using namespace vibcnt;
  QApplication application(argc, argv);
  ConsoleWindow window(windowTitleFor(QCoreApplication::applicationFilePath()));
  WindowedHost host(window);
  window.show();
  // Queued, so the logic starts once the window is up and the loop runs.
  QMetaObject::invokeMethod(&host, &WindowedHost::start, Qt::QueuedConnection);
  return QApplication::exec();
}
