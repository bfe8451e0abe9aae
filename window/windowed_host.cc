#include "window/windowed_host.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QLabel>
#include <QMessageBox>

#include "engine/run_sequence.h"
#include "platform/exit_handler.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "window/console_window.h"

namespace {

// The host functions are plain function pointers, so what they need of the
// window lives here. Set once by WindowedHost, before the logic starts.
WindowedHost* activeHost = nullptr;
ConsoleWindow* activeWindow = nullptr;

std::atomic<bool> logicThreadKnown{false};
pthread_t logicThread;

std::mutex pauseMutex;
std::condition_variable pauseChanged;
bool paused = false;

std::binary_semaphore reportDismissed{0};

// Only the logic thread may wait on the window. A report or an end coming
// from elsewhere, a signal handler above all, must not.
bool mayWaitOnWindow() {
  return !handlingConsoleEvent() && logicThreadKnown.load() && pthread_equal(pthread_self(), logicThread) != 0;
}

// A record or report line as the window shows it: without its CR LF, which
// is the line break the window makes itself.
QString withoutLineEnd(const char* text, std::size_t length) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  return QString::fromLatin1(text, static_cast<qsizetype>(length));
}

int windowWriteConsoleRecord(const char* record, std::size_t length) {
  {
    std::unique_lock<std::mutex> lock(pauseMutex);
    pauseChanged.wait(lock, [] { return !paused; });
  }
  const QString line = withoutLineEnd(record, length);
  QMetaObject::invokeMethod(
      activeWindow, [line] { activeWindow->showRecord(line); }, Qt::QueuedConnection);
  return 0;
}

void windowBreakUnfinishedLine() {}

void windowWriteReportLine(const char* line, std::size_t length) {
  if (!mayWaitOnWindow()) {
    // Nothing to wait on here: standard error is the place left.
    while (length > 0) {
      const ssize_t written = ::write(STDERR_FILENO, line, length);
      if (written <= 0) return;
      line += written;
      length -= static_cast<std::size_t>(written);
    }
    return;
  }
  const QString text = withoutLineEnd(line, length);
  QMetaObject::invokeMethod(activeHost, "showReportLine", Qt::QueuedConnection, Q_ARG(QString, text));
  reportDismissed.acquire();
}

int windowCloseConsole() { return 0; }

void windowEndProcess(int status) {
  if (!mayWaitOnWindow()) ::_exit(status);
  QMetaObject::invokeMethod(activeHost, "logicEnded", Qt::QueuedConnection, Q_ARG(int, status));
  // The logic is over; the window ends the process.
  for (;;) ::pause();
}

constexpr Host windowedForm{windowWriteConsoleRecord, windowBreakUnfinishedLine, windowWriteReportLine,
                            windowCloseConsole, windowEndProcess};

[[noreturn]] void endProcessFromWindow(int status) {
  runExitHandler();
  ::_exit(status);
}

void runLogic() {
  logicThread = pthread_self();
  logicThreadKnown.store(true);
  // Below normal: the window stays responsive however long the count takes.
  const auto threadId = static_cast<id_t>(::syscall(SYS_gettid));
  ::setpriority(PRIO_PROCESS, threadId, ::getpriority(PRIO_PROCESS, threadId) + 4);
  runVibcnt();
}

}  // namespace

WindowedHost::WindowedHost(ConsoleWindow& window) : window_(window), endBox_(nullptr), logicStopped_(false) {
  activeHost = this;
  activeWindow = &window;
  connect(&window, &ConsoleWindow::closeRequested, this, &WindowedHost::closeRequested);
  connect(&window, &ConsoleWindow::pauseRequested, this, &WindowedHost::pause);
  connect(&window, &ConsoleWindow::resumeRequested, this, &WindowedHost::resume);
}

void WindowedHost::start() {
  installHost(windowedForm);
  {
    std::lock_guard<std::mutex> lock(pauseMutex);
    window_.showState(paused ? QStringLiteral("Paused") : QStringLiteral("Running"));
  }
  std::thread(runLogic).detach();
}

void WindowedHost::showReportLine(const QString& line) {
  auto* box = new QMessageBox(QMessageBox::Critical, window_.windowTitle(), line, QMessageBox::Ok, &window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [] { reportDismissed.release(); });
  box->open();
}

void WindowedHost::logicEnded(int status) {
  logicStopped_ = true;
  window_.showState(QStringLiteral("Finished"));
  // A failed run has shown its report; it ends with the report's status.
  if (status != 0) endProcessFromWindow(status);
  endBox_ = new QMessageBox(QMessageBox::Warning, window_.windowTitle(),
                            QStringLiteral("Program Terminated with exit code %1\nExit Window?").arg(status),
                            QMessageBox::Yes | QMessageBox::No, &window_);
  endBox_->setDefaultButton(QMessageBox::No);
  connect(endBox_, &QMessageBox::finished, this, [this](int answer) {
    endBox_->deleteLater();
    endBox_ = nullptr;
    if (answer == QMessageBox::Yes) endProcessFromWindow(0);
  });
  endBox_->open();
}

void WindowedHost::closeRequested() { endProcessFromWindow(logicStopped_ ? 0 : 2); }

void WindowedHost::pause() {
  std::lock_guard<std::mutex> lock(pauseMutex);
  paused = true;
  if (!logicStopped_) window_.showState(QStringLiteral("Paused"));
}

void WindowedHost::resume() {
  {
    std::lock_guard<std::mutex> lock(pauseMutex);
    paused = false;
  }
  pauseChanged.notify_all();
  if (!logicStopped_) window_.showState(QStringLiteral("Running"));
}
