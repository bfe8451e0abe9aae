#include "window/console_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>

namespace vibcnt {
namespace {

// A menu command that calls `slot` on `receiver` when chosen.
template <class Receiver, class Slot>
QAction* addCommand(QMenu* menu, const QString& text, Receiver* receiver, Slot slot) {
  QAction* action = menu->addAction(text);
  QObject::connect(action, &QAction::triggered, receiver, slot);
  return action;
}

}  // namespace

QString windowTitleFor(const QString& executablePath) { return QFileInfo(executablePath).completeBaseName(); }

ConsoleWindow::ConsoleWindow(const QString& title)
    : console_(new QPlainTextEdit),
      mdiArea_(new QMdiArea),
      graphicWindow_(nullptr),
      stateLabel_(new QLabel),
      exitAction_(nullptr),
      pauseAction_(nullptr),
      resumeAction_(nullptr) {
  setWindowTitle(title);

  console_->setReadOnly(true);
  console_->setLineWrapMode(QPlainTextEdit::NoWrap);
  console_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  graphicWindow_ = mdiArea_->addSubWindow(console_);
  graphicWindow_->setWindowTitle(QStringLiteral("Graphic1"));
  graphicWindow_->resize(420, 360);
  setCentralWidget(mdiArea_);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  exitAction_ = addCommand(file, tr("E&xit"), this, &ConsoleWindow::close);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  addCommand(edit, tr("&Copy"), console_, &QPlainTextEdit::copy)->setShortcut(QKeySequence::Copy);
  addCommand(edit, tr("Select &All"), console_, &QPlainTextEdit::selectAll)->setShortcut(QKeySequence::SelectAll);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  QAction* statusBarShown = view->addAction(tr("&Status Bar"));
  statusBarShown->setCheckable(true);
  statusBarShown->setChecked(true);
  connect(statusBarShown, &QAction::toggled, statusBar(), &QStatusBar::setVisible);

  QMenu* state = menuBar()->addMenu(tr("&State"));
  pauseAction_ = addCommand(state, tr("&Pause"), this, &ConsoleWindow::pauseRequested);
  resumeAction_ = addCommand(state, tr("&Resume"), this, &ConsoleWindow::resumeRequested);

  QMenu* window = menuBar()->addMenu(tr("&Window"));
  addCommand(window, tr("&Cascade"), mdiArea_, &QMdiArea::cascadeSubWindows);
  addCommand(window, tr("&Tile"), mdiArea_, &QMdiArea::tileSubWindows);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  addCommand(help, tr("&About"), this, [this] {
    QMessageBox::about(this, windowTitle(),
                       tr("%1 counts the vibrational states of a built-in molecule of 15 harmonic modes "
                          "and writes N(E) and G(E) from 0 to 10000 cm-1 to statedens.csv.")
                           .arg(windowTitle()));
  });

  statusBar()->addWidget(stateLabel_);
  resize(640, 480);
}

void ConsoleWindow::showRecord(const QString& line) {
  console_->appendPlainText(line);
  console_->verticalScrollBar()->setValue(console_->verticalScrollBar()->maximum());
}

void ConsoleWindow::showState(const QString& state) { stateLabel_->setText(state); }

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  // Closing ends the process; the host decides how, so the window stays up
  // until it does.
  event->ignore();
  emit closeRequested();
}

}  // namespace vibcnt
