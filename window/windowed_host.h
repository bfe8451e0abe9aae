#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <semaphore>

#include <pthread.h>
#include <QObject>
#include <QString>

#include "platform/host.h"

namespace vibcnt {

class ConsoleWindow;

// Runs the program's logic under a ConsoleWindow. It installs a host that
// carries the logic's console records and report lines to the window and its
// end of the run back, starts the logic on a thread of its own, at
// below-normal priority, and answers the window's commands:
// - State > Pause holds the logic at its next console record until Resume;
// - each report line is shown in a stop box of its own, the logic waiting
//   until it is dismissed; a failed run then ends with the report's status;
// - the stop shows a Yes/No box; Yes ends the process with status 0, No
//   leaves the output on screen;
// - closing the window, or File > Exit, closes the open units and ends the
//   process with no report: status 0 once the logic has stopped, otherwise 2
//   (an unfinished run wrote no results and must not look like a success).
class WindowedHost : public QObject {
  Q_OBJECT

 public:
  explicit WindowedHost(ConsoleWindow& window);

  // Starts the logic thread. Call once, when the window is up.
  void start();

  // True while State > Pause holds the logic at a console record.
  bool heldAtPause() const { return heldAtPause_.load(); }

 private:
  // The host table's functions, called with this object as their context.
  static void writeConsoleRecord(void* context, const char* record, std::size_t length, RefusedConsoleRecord refused);
  static void breakUnfinishedConsoleLine(void* context);
  static void writeReportLine(void* context, const char* line, std::size_t length);
  static int closeConsole(void* context);
  static void endProcess(void* context, int status);

  // Only the logic thread may wait on the window. A report or an end coming
  // from elsewhere, a signal handler above all, must not.
  bool mayWaitOnWindow() const;
  void runLogic();
  void showReportLine(const QString& line);
  void logicEnded(int status);
  void closeRequested();
  void pause();
  void resume();

  ConsoleWindow& window_;
  Host host_;
  std::atomic<bool> logicThreadKnown_{false};
  pthread_t logicThread_{};
  std::mutex pauseMutex_;
  std::condition_variable pauseChanged_;
  bool paused_ = false;
  std::atomic<bool> heldAtPause_{false};
  std::binary_semaphore reportDismissed_{0};
  bool logicStopped_ = false;
};

}  // namespace vibcnt
