#include <unistd.h>
#include <QApplication>

#include "platform/descriptor_write.h"
#include "window/console_window.h"
#include "window/windowed_host.h"

namespace {

// Until the window system is reached, the toolkit's own messages are not
// the user's business; the one that ends the start-up is answered by a line
// of this program's own and exit status 1, instead of an abort and a core.
void answerStartUpMessage(QtMsgType type, const QMessageLogContext& /*context*/, const QString& /*message*/) {
  if (type != QtFatalMsg) return;
  constexpr char line[] = "vibcntw: no display could be opened; vibcnt is the console form of this program\r\n";
  // Nothing is left to tell of a line that could not be written.
  static_cast<void>(vibcnt::program::writeAll(STDERR_FILENO, line, sizeof line - 1));
  ::_exit(1);
}

}  // namespace

// The windowed form: the same logic, its console shown in a window. The run
// ends the process itself, through the window's host.
int main(int argc, char** argv) {
  using namespace vibcnt::program;
  qInstallMessageHandler(answerStartUpMessage);
  QApplication application(argc, argv);
  qInstallMessageHandler(nullptr);
  ConsoleWindow window(windowTitleFor(QCoreApplication::applicationFilePath()));
  WindowedHost host(window);
  window.show();
  // Queued, so the logic starts once the window is up and the loop runs.
  QMetaObject::invokeMethod(&host, &WindowedHost::start, Qt::QueuedConnection);
  return QApplication::exec();
}
