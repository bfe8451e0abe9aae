#include "window/windowed_host.h"

#include <csignal>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QFile>
#include <QMessageBox>

#include "engine/run_sequence.h"
#include "output/results_file.h"
#include "platform/exit_handler.h"
#include "platform/interrupts.h"
#include "window/console_window.h"

namespace vibcnt {
namespace {

// A record or report line as the window shows it: without its CR LF, which
// is the line break the window makes itself.
QString withoutLineEnd(const char* text, std::size_t length) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  return QString::fromLatin1(text, static_cast<qsizetype>(length));
}

}  // namespace

WindowedHost::WindowedHost(ConsoleWindow& window)
    : window_(window), host_{this,         writeConsoleRecord, breakUnfinishedConsoleLine, writeReportLine,
                             closeConsole, endProcess} {
  connect(&window, &ConsoleWindow::closeRequested, this, &WindowedHost::closeRequested);
  connect(&window, &ConsoleWindow::pauseRequested, this, &WindowedHost::pause);
  connect(&window, &ConsoleWindow::resumeRequested, this, &WindowedHost::resume);
}

void WindowedHost::start() {
  installHost(host_);
  // The logic holds SIGPIPE and SIGXFSZ back on its own thread only; the
  // window's threads write report lines to standard error too, and a closed
  // pipe there must fail the write, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  {
    const std::lock_guard<std::mutex> lock(pauseMutex_);
    window_.showState(paused_ ? QStringLiteral("Paused") : QStringLiteral("Running"));
  }
  std::thread([this] { runLogic(); }).detach();
}

void WindowedHost::runLogic() {
  logicThread_ = pthread_self();
  logicThreadKnown_.store(true);
  // Below normal: the window stays responsive however long the count takes.
  const auto threadId = static_cast<id_t>(::syscall(SYS_gettid));
  ::setpriority(PRIO_PROCESS, threadId, ::getpriority(PRIO_PROCESS, threadId) + 4);
  runVibcnt();
}

bool WindowedHost::mayWaitOnWindow() const {
  return !handlingConsoleEvent() && logicThreadKnown_.load() && pthread_equal(pthread_self(), logicThread_) != 0;
}

void WindowedHost::writeConsoleRecord(void* context, const char* record, std::size_t length,
                                      RefusedConsoleRecord /*refused*/) {
  auto& self = *static_cast<WindowedHost*>(context);
  {
    std::unique_lock<std::mutex> lock(self.pauseMutex_);
    self.heldAtPause_.store(self.paused_);
    self.pauseChanged_.wait(lock, [&self] { return !self.paused_; });
    self.heldAtPause_.store(false);
  }
  QMetaObject::invokeMethod(
      &self.window_, [&self, line = withoutLineEnd(record, length)] { self.window_.showRecord(line); },
      Qt::QueuedConnection);
}

void WindowedHost::breakUnfinishedConsoleLine(void* /*context*/) {}

void WindowedHost::writeReportLine(void* context, const char* line, std::size_t length) {
  auto& self = *static_cast<WindowedHost*>(context);
  if (!self.mayWaitOnWindow()) {
    // Nothing to wait on here: standard error is the place left.
    while (length > 0) {
      const ssize_t written = ::write(STDERR_FILENO, line, length);
      if (written <= 0) return;
      line += written;
      length -= static_cast<std::size_t>(written);
    }
    return;
  }
  QMetaObject::invokeMethod(
      &self, [&self, text = withoutLineEnd(line, length)] { self.showReportLine(text); }, Qt::QueuedConnection);
  self.reportDismissed_.acquire();
}

int WindowedHost::closeConsole(void* /*context*/) { return 0; }

void WindowedHost::endProcess(void* context, int status) {
  auto& self = *static_cast<WindowedHost*>(context);
  if (!self.mayWaitOnWindow()) ::_exit(status);
  QMetaObject::invokeMethod(
      &self, [&self, status] { self.logicEnded(status); }, Qt::QueuedConnection);
  // The logic is over; the window ends the process.
  for (;;) ::pause();
}

void WindowedHost::showReportLine(const QString& line) {
  auto* box = new QMessageBox(QMessageBox::Critical, window_.windowTitle(), line, QMessageBox::Ok, &window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this] { reportDismissed_.release(); });
  window_.openCentred(box);
}

void WindowedHost::logicEnded(int status) {
  logicStopped_ = true;
  window_.showState(QStringLiteral("Finished"));
  // A failed run has shown its report; it ends with the report's status.
  if (status != 0) endRun(status);
  // The results as the file holds them, so that the plot shows its numbers.
  QFile results(QString::fromLatin1(resultsFileName));
  if (results.open(QIODevice::ReadOnly)) window_.showResults(QString::fromLatin1(results.readAll()));
  auto* endBox = new QMessageBox(QMessageBox::Warning, window_.windowTitle(),
                                 QStringLiteral("Program Terminated with exit code %1\nExit Window?").arg(status),
                                 QMessageBox::Yes | QMessageBox::No, &window_);
  endBox->setAttribute(Qt::WA_DeleteOnClose);
  endBox->setDefaultButton(QMessageBox::No);
  connect(endBox, &QMessageBox::finished, this, [](int answer) {
    if (answer == QMessageBox::Yes) endRun(0);
  });
  window_.openCentred(endBox);
}

void WindowedHost::closeRequested() { endRun(logicStopped_ ? 0 : 2); }

void WindowedHost::pause() {
  const std::lock_guard<std::mutex> lock(pauseMutex_);
  paused_ = true;
  if (!logicStopped_) window_.showState(QStringLiteral("Paused"));
}

void WindowedHost::resume() {
  {
    const std::lock_guard<std::mutex> lock(pauseMutex_);
    paused_ = false;
  }
  pauseChanged_.notify_all();
  if (!logicStopped_) window_.showState(QStringLiteral("Running"));
}

}  // namespace vibcnt
