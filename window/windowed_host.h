#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <semaphore>

#include <pthread.h>
#include <QObject>
#include <QString>

#include "platform/exit_handler.h"
#include "platform/host.h"

class QSocketNotifier;

namespace vibcnt::program {

class ConsoleWindow;

// Runs the program's logic under a ConsoleWindow. It installs a host that
// carries the logic's console records and report lines to the window and its
// end of the run back, starts the logic on a thread of its own, at
// below-normal priority, and answers the window's commands:
// - State > Pause holds the logic at its next console record until Resume;
// - each report line is shown in a stop box of its own, the logic waiting
//   until it is dismissed; a failed run then ends with the report's status;
// - the stop shows a Yes/No box; Yes ends the process with status 0, No
//   leaves the output on screen. Closing the frame while it asks is Yes.
//
// A frame whose window another client destroys is closed as if asked.
//
// The window never ends the process while the logic thread may be inside an
// operation on a unit: a results file cut off mid-table, or a descriptor
// closed under a write, loses what the user had. So closing the window (or
// File > Exit), a console interrupt and the loss of the display are
// requests to the logic, which it takes at its next console record:
// - during the count, the run ends there, the results file untouched: with
//   status 2 for a close, 1 when the display went away, and for an
//   interrupt as the console form ends on it (its report, its status);
// - in the results phase, which has no records, the run finishes its table
//   and ends as a finished run does, with status 0 and the file complete;
//   should it not be done within finishingTime (a FIFO whose reader
//   stalls), the window ends it as above, with whole records in the file;
// - once the logic has stopped, at once, with status 0 after a finished run
//   and without a report.
class WindowedHost : public QObject {
  Q_OBJECT

 public:
  // How long a run asked to end may take to finish the operation it is in.
  static constexpr std::chrono::milliseconds finishingTime{2000};

  explicit WindowedHost(ConsoleWindow& window);
  ~WindowedHost() override;

  // Starts the logic thread. Call once, when the window is up.
  void start();

  // True while State > Pause holds the logic at a console record.
  bool heldAtPause() const { return heldAtPause_.load(); }
  // True once the run has been asked to end before its time.
  bool stopRequested() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return stop_ != Stop::none;
  }

 private:
  // Why the run is to end before its time.
  enum class Stop { none, close, interrupt, displayLost };

  // The host table's functions, called with this object as their context.
  static int writeConsoleRecord(void* context, const char* record, std::size_t length);
  static void breakUnfinishedConsoleLine(void* context);
  static void writeReportLine(void* context, const char* line, std::size_t length);
  static int closeConsole(void* context);
  static void endProcess(void* context, int status);
  static bool takeInterrupt(void* context, int signalNumber);

  // Only the logic thread may wait on the window. A report or an end coming
  // from elsewhere, a signal handler above all, must not.
  bool mayWaitOnWindow() const;
  void runLogic();
  void showReportLine(const QString& line);
  void dismissReport();
  void logicEnded(int status);
  void requestStop(Stop why, int signalNumber = 0);
  // On the logic thread, at a record: ends the run as requested.
  [[noreturn]] void stopAtRecord(std::unique_lock<std::mutex>& lock);
  // The one mapping from a stop to the end of the process and its status.
  [[noreturn]] static void endForStop(Stop why, int signalNumber, UnitEnd end);
  // The logic did not finish in time: the run ends without it, leaving the
  // descriptors it may still be using to the end of the process.
  [[noreturn]] void endWithoutTheLogic();
  void takePendingInterrupts();
  // Registered with atexit: the toolkit ends the process with exit() when
  // its display goes away.
  static void toolkitExiting();
  void pause();
  void resume();

  ConsoleWindow& window_;
  Host host_;
  std::atomic<bool> logicThreadKnown_{false};
  pthread_t logicThread_{};
  // Interrupts taken in a signal handler, one byte each, for the main thread.
  int interruptPipe_[2] = {-1, -1};
  QSocketNotifier* interruptNotifier_ = nullptr;
  bool started_ = false;

  // What the logic thread and the window share.
  mutable std::mutex mutex_;
  std::condition_variable pauseChanged_;
  bool paused_ = false;
  Stop stop_ = Stop::none;
  int stopSignal_ = 0;
  bool reportShown_ = false;
  bool logicEnded_ = false;
  int logicStatus_ = 0;

  std::atomic<bool> heldAtPause_{false};
  std::binary_semaphore reportDismissed_{0};
};

}  // namespace vibcnt::program
