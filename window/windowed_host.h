#pragma once

#include <QObject>

class ConsoleWindow;
class QMessageBox;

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

  // The box shown at the stop, while it is open (for tests and the window).
  QMessageBox* endBox() const { return endBox_; }

 private slots:
  void showReportLine(const QString& line);
  void logicEnded(int status);
  void closeRequested();
  void pause();
  void resume();

 private:
  ConsoleWindow& window_;
  QMessageBox* endBox_;
  bool logicStopped_;
};
