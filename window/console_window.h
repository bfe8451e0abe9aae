#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMessageBox;
class QPlainTextEdit;

namespace vibcnt {

class ResultsPlot;

// The title of the frame window: the executable's file name without folder
// and extension ("/usr/bin/vibcntw" -> "vibcntw").
QString windowTitleFor(const QString& executablePath);

// The frame window of the windowed form: menus File, Edit, View, State,
// Window and Help, a status bar, and two child windows side by side: the text
// window "Graphic1", which shows the console records one line each, scrolling
// to the newest, and, where the plot is built, "Plot", which draws them and
// then the results. Closing a child only hides it, with all it holds; the
// Window menu brings it back. The frame opens at the size that shows whole
// 36-column records.
// It only shows things and passes the user's commands on; what they do to
// the run is the business of the windowed host.
class ConsoleWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ConsoleWindow(const QString& title);

  QPlainTextEdit* console() const { return console_; }
  QMdiSubWindow* graphicWindow() const { return graphicWindow_; }
  // The plot, or null where the plot is not built.
  ResultsPlot* plot() const { return plot_; }
  QLabel* stateLabel() const { return stateLabel_; }
  QAction* exitAction() const { return exitAction_; }
  QAction* pauseAction() const { return pauseAction_; }
  QAction* resumeAction() const { return resumeAction_; }
  QAction* showGraphicAction() const { return showGraphicAction_; }

  // Opens a box over the middle of the frame, window-modal, without waiting,
  // and keeps it there (see openCentredOn).
  void openCentred(QDialog* dialog);

 public slots:
  void showRecord(const QString& line);
  void showState(const QString& state);
  // Draws the results from a results file's text.
  void showResults(const QString& resultsText);

 signals:
  void closeRequested();
  void pauseRequested();
  void resumeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void savePlot();
  void showChild(QMdiSubWindow* child);

  QPlainTextEdit* console_;
  QMdiArea* mdiArea_;
  QMdiSubWindow* graphicWindow_;
  ResultsPlot* plot_;
  QMdiSubWindow* plotWindow_;
  QLabel* stateLabel_;
  QAction* exitAction_;
  QAction* pauseAction_;
  QAction* resumeAction_;
  QAction* showGraphicAction_;
};

}  // namespace vibcnt
