#include "window/windowed_host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include "engine/run_sequence.h"
#include "output/results_file.h"
#include "platform/descriptor_write.h"
#include "platform/exit_handler.h"
#include "platform/interrupts.h"
#include "window/console_window.h"

namespace vibcnt::program {
namespace {

// A record or report line as the window shows it: without its CR LF, which
// is the line break the window makes itself.
QString withoutLineEnd(const char* text, std::size_t length) {
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  return QString::fromLatin1(text, static_cast<qsizetype>(length));
}

// Report lines with no window to wait on go to standard error, or nowhere
// when it refuses them.
void writeToStandardError(const char* line, std::size_t length) { (void)writeAll(STDERR_FILENO, line, length); }

// The host whose run the process is; atexit gives its handler no context.
std::atomic<WindowedHost*> runningHost{nullptr};

}  // namespace

WindowedHost::WindowedHost(ConsoleWindow& window)
    : window_(window), host_{this,       writeConsoleRecord, breakUnfinishedConsoleLine, writeReportLine, closeConsole,
                             endProcess, takeInterrupt} {
  connect(&window, &ConsoleWindow::closeRequested, this, [this] { requestStop(Stop::close); });
  connect(&window, &ConsoleWindow::pauseRequested, this, &WindowedHost::pause);
  connect(&window, &ConsoleWindow::resumeRequested, this, &WindowedHost::resume);
}

WindowedHost::~WindowedHost() {
  WindowedHost* self = this;
  runningHost.compare_exchange_strong(self, nullptr);
}

void WindowedHost::start() {
  // The interrupts the logic's handlers take are carried here through a
  // pipe, the one thing a handler on any thread may safely do.
  if (::pipe2(interruptPipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
    interruptNotifier_ = new QSocketNotifier(interruptPipe_[0], QSocketNotifier::Read, this);
    connect(interruptNotifier_, &QSocketNotifier::activated, this, &WindowedHost::takePendingInterrupts);
  }
  runningHost.store(this);
  std::atexit(toolkitExiting);
  installHost(host_);
  // The logic holds SIGPIPE and SIGXFSZ back on its own thread only; the
  // window's threads write report lines to standard error too, and a closed
  // pipe there must fail the write, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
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

int WindowedHost::writeConsoleRecord(void* context, const char* record, std::size_t length) {
  auto& self = *static_cast<WindowedHost*>(context);
  {
    std::unique_lock<std::mutex> lock(self.mutex_);
    self.heldAtPause_.store(self.paused_ && self.stop_ == Stop::none);
    self.pauseChanged_.wait(lock, [&self] { return !self.paused_ || self.stop_ != Stop::none; });
    self.heldAtPause_.store(false);
    if (self.stop_ != Stop::none) self.stopAtRecord(lock);
  }
  QMetaObject::invokeMethod(
      &self.window_, [&self, line = withoutLineEnd(record, length)] { self.window_.showRecord(line); },
      Qt::QueuedConnection);
  return 0;
}

void WindowedHost::stopAtRecord(std::unique_lock<std::mutex>& lock) {
  const Stop why = stop_;
  const int signalNumber = stopSignal_;
  lock.unlock();
  // No unit is in use here, and the results file is not open yet.
  endForStop(why, signalNumber, UnitEnd::close);
}

void WindowedHost::endForStop(Stop why, int signalNumber, UnitEnd end) {
  // An interrupt ends the run as the console's would; a lost display is a
  // failure of the host (1), a close the user's request (2).
  if (why == Stop::interrupt) abortOnConsoleEvent(consoleEventOf(signalNumber), end);
  endRun(why == Stop::displayLost ? 1 : 2, 0, end);
}

void WindowedHost::breakUnfinishedConsoleLine(void* /*context*/) {}

void WindowedHost::writeReportLine(void* context, const char* line, std::size_t length) {
  auto& self = *static_cast<WindowedHost*>(context);
  if (!self.mayWaitOnWindow()) {
    writeToStandardError(line, length);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(self.mutex_);
    // A window on its way out shows no more boxes.
    if (self.stop_ != Stop::none) {
      writeToStandardError(line, length);
      return;
    }
    self.reportShown_ = true;
  }
  QMetaObject::invokeMethod(
      &self, [&self, text = withoutLineEnd(line, length)] { self.showReportLine(text); }, Qt::QueuedConnection);
  self.reportDismissed_.acquire();
}

int WindowedHost::closeConsole(void* /*context*/) { return 0; }

void WindowedHost::endProcess(void* context, int status) {
  auto& self = *static_cast<WindowedHost*>(context);
  if (!self.mayWaitOnWindow()) ::_exit(status);
  {
    const std::lock_guard<std::mutex> lock(self.mutex_);
    // Asked to end, the run has now done what it had begun: the exit
    // handler has closed its units on this thread.
    if (self.stop_ != Stop::none) ::_exit(status);
    self.logicEnded_ = true;
    self.logicStatus_ = status;
  }
  QMetaObject::invokeMethod(
      &self, [&self, status] { self.logicEnded(status); }, Qt::QueuedConnection);
  // The logic is over; the window ends the process.
  for (;;) ::pause();
}

bool WindowedHost::takeInterrupt(void* context, int signalNumber) {
  const auto& self = *static_cast<const WindowedHost*>(context);
  const auto number = static_cast<unsigned char>(signalNumber);
  // A pipe that cannot take it leaves the interrupt to the usual end.
  return self.interruptPipe_[1] >= 0 && ::write(self.interruptPipe_[1], &number, 1) == 1;
}

void WindowedHost::takePendingInterrupts() {
  unsigned char numbers[16];
  ssize_t count = 0;
  while ((count = ::read(interruptPipe_[0], numbers, sizeof numbers)) > 0) {
    for (ssize_t k = 0; k < count; ++k) requestStop(Stop::interrupt, numbers[k]);
  }
}

void WindowedHost::requestStop(Stop why, int signalNumber) {
  // The process may end from here on, on any thread and without notice.
  // Without a display there is no layout worth keeping.
  if (why != Stop::displayLost) window_.rememberLayout();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (logicEnded_ || !started_) {
      // Nothing of the logic runs: the process may end here and now.
      const int status = logicEnded_ ? logicStatus_ : why == Stop::displayLost ? 1 : 2;
      lock.unlock();
      endRun(status);
    }
    if (stop_ != Stop::none) return;
    stop_ = why;
    stopSignal_ = signalNumber;
  }
  pauseChanged_.notify_all();
  dismissReport();
  if (why != Stop::displayLost) QTimer::singleShot(finishingTime, this, &WindowedHost::endWithoutTheLogic);
}

void WindowedHost::endWithoutTheLogic() {
  std::unique_lock<std::mutex> lock(mutex_);
  const Stop why = stop_;
  const int signalNumber = stopSignal_;
  lock.unlock();
  endForStop(why, signalNumber, UnitEnd::leaveDescriptors);
}

void WindowedHost::toolkitExiting() {
  WindowedHost* const self = runningHost.load();
  if (self == nullptr) return;
  // exit() has begun and the event loop is gone: the logic gets its time
  // here, and ends the process itself once it is done or at a record.
  self->requestStop(Stop::displayLost);
  std::this_thread::sleep_for(finishingTime);
  self->endWithoutTheLogic();
}

void WindowedHost::showReportLine(const QString& line) {
  auto* box = new QMessageBox(QMessageBox::Critical, window_.windowTitle(), line, QMessageBox::Ok, &window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, &WindowedHost::dismissReport);
  window_.openCentred(box);
}

void WindowedHost::dismissReport() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!reportShown_) return;
  reportShown_ = false;
  reportDismissed_.release();
}

void WindowedHost::logicEnded(int status) {
  window_.showState(QStringLiteral("Finished"));
  // A failed run has shown its report; it ends with the report's status.
  if (status != 0) {
    window_.rememberLayout();
    endRun(status);
  }
  // The results as the file holds them, so that the plot shows its numbers.
  QFile results(QString::fromLatin1(resultsFileName));
  if (results.open(QIODevice::ReadOnly)) window_.showResults(QString::fromLatin1(results.readAll()));
  window_.showResultsWritten(QFileInfo(results).absoluteFilePath());
  auto* endBox = new QMessageBox(QMessageBox::Warning, window_.windowTitle(),
                                 QStringLiteral("Program Terminated with exit code %1\nExit Window?").arg(status),
                                 QMessageBox::Yes | QMessageBox::No, &window_);
  endBox->setAttribute(Qt::WA_DeleteOnClose);
  endBox->setDefaultButton(QMessageBox::No);
  // The box asks whether to close: a close of the frame while it is up is
  // the answer Yes, from the window manager or the frame's Quit keys, so it
  // blocks neither, and its own window takes those keys too.
  endBox->addAction(window_.exitAction());
  connect(endBox, &QMessageBox::finished, this, [this](int answer) {
    if (answer != QMessageBox::Yes) return;
    window_.rememberLayout();
    endRun(0);
  });
  window_.openCentred(endBox, Qt::NonModal);
}

void WindowedHost::pause() {
  const std::lock_guard<std::mutex> lock(mutex_);
  paused_ = true;
  if (!logicEnded_) window_.showState(QStringLiteral("Paused"));
}

void WindowedHost::resume() {
  bool ended = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    paused_ = false;
    ended = logicEnded_;
  }
  pauseChanged_.notify_all();
  if (!ended) window_.showState(QStringLiteral("Running"));
}

}  // namespace vibcnt::program
