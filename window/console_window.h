#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;

namespace vibcnt {

// The title of the frame window: the executable's file name without folder
// and extension ("/usr/bin/vibcntw" -> "vibcntw").
QString windowTitleFor(const QString& executablePath);

// The frame window of the windowed form: menus File, Edit, View, State,
// Window and Help, a status bar, and one text child window, "Graphic1", that
// shows the console records one line each, scrolling to the newest.
// It only shows things and passes the user's commands on; what they do to
// the run is the business of the windowed host.
class ConsoleWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ConsoleWindow(const QString& title);

  QPlainTextEdit* console() const { return console_; }
  QMdiSubWindow* graphicWindow() const { return graphicWindow_; }
  QLabel* stateLabel() const { return stateLabel_; }
  QAction* exitAction() const { return exitAction_; }
  QAction* pauseAction() const { return pauseAction_; }
  QAction* resumeAction() const { return resumeAction_; }

 public slots:
  void showRecord(const QString& line);
  void showState(const QString& state);

 signals:
  void closeRequested();
  void pauseRequested();
  void resumeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* console_;
  QMdiArea* mdiArea_;
  QMdiSubWindow* graphicWindow_;
  QLabel* stateLabel_;
  QAction* exitAction_;
  QAction* pauseAction_;
  QAction* resumeAction_;
};

}  // namespace vibcnt
