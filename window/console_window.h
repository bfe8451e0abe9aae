#pragma once

#include <functional>
#include <memory>

#include <QIcon>
#include <QMainWindow>
#include <QSize>
#include <QString>

#include "window/child_arrangement.h"

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMessageBox;
class QPlainTextEdit;

namespace vibcnt::program {

class ElidedLabel;
class ResultsPlot;
class WindowDestroyedWatch;

// The title of the frame window: the executable's file name without folder
// and extension ("/usr/bin/vibcntw" -> "vibcntw").
QString windowTitleFor(const QString& executablePath);

// The frame window of the windowed form: menus File, Edit, View, State,
// Window and Help, a status bar, and two child windows side by side: the text
// window "Graphic1", which shows the console records one line each, scrolling
// to the newest, and, where the plot is built, "Plot", which draws them and
// then the results. Closing a child only hides it, with all it holds; the
// Window menu brings it back, minimised or hidden. The children fill the
// frame however it is sized, side by side, tiled or cascaded. The frame opens
// at the size that shows whole 36-column records, or where the user last
// left it, with the children last shown (the window's own state only,
// nothing the run reads).
// It only shows things and passes the user's commands on; what they do to
// the run is the business of the windowed host.
class ConsoleWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ConsoleWindow(const QString& title);
  ~ConsoleWindow() override;

  QPlainTextEdit* console() const { return console_; }
  QMdiSubWindow* graphicWindow() const { return graphicWindow_; }
  QMdiSubWindow* plotWindow() const { return plotWindow_; }
  // The plot, or null where the plot is not built.
  ResultsPlot* plot() const { return plot_; }
  // The status bar's text: the state, and the records shown so far beside it.
  QLabel* stateLabel() const { return stateLabel_; }
  const QString& state() const { return state_; }
  ElidedLabel* resultsLabel() const { return resultsLabel_; }
  QAction* exitAction() const { return exitAction_; }
  QAction* pauseAction() const { return pauseAction_; }
  QAction* resumeAction() const { return resumeAction_; }
  QAction* showGraphicAction() const { return showGraphicAction_; }
  QAction* showPlotAction() const { return showPlotAction_; }
  QAction* closeChildAction() const { return closeChildAction_; }
  QAction* statusBarAction() const { return statusBarAction_; }
  QAction* saveResultsAction() const { return saveResultsAction_; }

  // Opens a box over the middle of the frame, window-modal unless told
  // otherwise, without waiting, and keeps it there (see openCentredOn).
  void openCentred(QDialog* dialog, Qt::WindowModality modality = Qt::WindowModal);

  // Keeps the frame's size and place and the children shown for the next
  // start. The process does not end through the event loop, so whoever ends
  // it calls this first.
  void rememberLayout() const;

  // Saves the plot to `path` (".png" added when it has no suffix) or the
  // results to `path`, as the File menu's dialogs do once a name is chosen;
  // where the suffix added names a file that is there, a box asks before it
  // is replaced; a failure is shown in a box that says why.
  void savePlotTo(const QString& path);
  void saveResultsTo(const QString& chosen);

 public slots:
  void showRecord(const QString& line);
  void showState(const QString& state);
  // Draws the results from a results file's text.
  void showResults(const QString& resultsText);
  // The results file is complete at `path`: shown in the status bar, and
  // File > Save Results As copies it.
  void showResultsWritten(const QString& path);

 signals:
  void closeRequested();
  void pauseRequested();
  void resumeRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The constructor's parts: the two children in the area, their size side
  // by side returned; the menus; the status bar's labels.
  QSize makeChildren(const QIcon& icon);
  void showStatus();
  void makeMenus();
  void makeStatusBar();
  // The About box, with the program's facts and its modes.
  void showAbout();
  void askForPlotFile();
  void askForResultsFile();
  void showFailure(const QString& text);
  // Runs `save` once the file it writes, `path`, may be replaced: at once
  // where it is the name chosen (the file dialog asked about that one) or
  // no file has its name, after Yes in a box otherwise.
  void saveAsked(const QString& chosen, const QString& path, const std::function<void()>& save);
  void showChild(QMdiSubWindow* child);
  void arrange(Arrangement arrangement);
  void arrangeAgain();
  void restoreLayout();
  // A first frame larger than the screen's free area is made to fit it.
  void fitToScreen();

  QPlainTextEdit* console_;
  QMdiArea* mdiArea_;
  QMdiSubWindow* graphicWindow_;
  ResultsPlot* plot_;
  QMdiSubWindow* plotWindow_;
  QLabel* stateLabel_;
  QString state_;
  ElidedLabel* resultsLabel_;
  QAction* exitAction_;
  QAction* pauseAction_;
  QAction* resumeAction_;
  QAction* showGraphicAction_;
  QAction* showPlotAction_;
  QAction* closeChildAction_ = nullptr;
  QAction* saveResultsAction_;
  QAction* statusBarAction_ = nullptr;
  // The width of Graphic1 that shows whole records, and the Plot's least.
  int recordWidth_ = 0;
  int plotMinimumWidth_ = 0;
  // The least width the plot's child takes beside the records.
  int plotMinimumWidth() const;
  Arrangement arrangement_ = Arrangement::sideBySide;
  int recordsShown_ = 0;
  bool consoleAtEnd_ = true;  // Graphic1 shows its last record, and keeps to it
  QString resultsPath_;
  // A frame destroyed by another client is closed, as if it had asked.
  std::unique_ptr<WindowDestroyedWatch> destroyedWatch_;
};

}  // namespace vibcnt::program
