#include "window/console_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTextDocument>

#include "engine/mode_table.h"
#include "grid/energy_grid.h"
#include "output/progress_record.h"
#include "window/dialog_placement.h"

#if VIBCNT_WITH_PLOT
#include "window/results_plot.h"
#endif

namespace vibcnt {
namespace {

// A menu command that calls `slot` on `receiver` when chosen.
template <class Receiver, class Slot>
QAction* addCommand(QMenu* menu, const QString& text, Receiver* receiver, Slot slot) {
  QAction* action = menu->addAction(text);
  QObject::connect(action, &QAction::triggered, receiver, slot);
  return action;
}

// Lines of records the text window shows at first.
constexpr int visibleRecords = 24;

// The size of the text window's contents that shows whole records without a
// horizontal scroll bar: every column of a record and one for the cursor in
// the monospace font, the document's margins, the frame and the vertical
// scroll bar; and `visibleRecords` lines.
QSize recordArea(const QPlainTextEdit& text) {
  const QFontMetrics metrics(text.font());
  constexpr int columns = binIndexWidth + countFieldWidth + 1;
  const int margins = 2 * (static_cast<int>(text.document()->documentMargin()) + text.frameWidth());
  const int scrollBar = text.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return {metrics.horizontalAdvance(QString(columns, QLatin1Char('0'))) + margins + scrollBar,
          metrics.lineSpacing() * visibleRecords + margins};
}

// The built-in wavenumbers in one line, with their degeneracies where one
// is not 1.
QString modeList() {
  QStringList modes;
  for (std::size_t i = 0; i < modeCount; ++i) {
    QString mode = QString::number(builtInWavenumbers[i]);
    if (builtInDegeneracies[i] != 1) mode += QStringLiteral(" (x%1)").arg(builtInDegeneracies[i]);
    modes << mode;
  }
  return modes.join(QStringLiteral(", "));
}

// The modes as the count takes them: wavenumber, degeneracy, size in bins
// and the energy one quantum has on the grid.
QString modeTable() {
  QString table = QStringLiteral("mode  cm-1  degeneracy  bins  quantum on the grid (cm-1)\n");
  for (std::size_t i = 0; i < modeCount; ++i) {
    const int bins = EnergyGrid::wavenumberToBins(builtInWavenumbers[i]);
    table += QStringLiteral("%1  %2  %3  %4  %5\n")
                 .arg(i + 1, 4)
                 .arg(builtInWavenumbers[i], 4)
                 .arg(builtInDegeneracies[i], 10)
                 .arg(bins, 4)
                 .arg(bins * EnergyGrid::wavenumbersPerBin, 26);
  }
  return table;
}

}  // namespace

QString windowTitleFor(const QString& executablePath) { return QFileInfo(executablePath).completeBaseName(); }

ConsoleWindow::ConsoleWindow(const QString& title)
    : console_(new QPlainTextEdit),
      mdiArea_(new QMdiArea),
      graphicWindow_(nullptr),
      plot_(nullptr),
      plotWindow_(nullptr),
      stateLabel_(new QLabel),
      exitAction_(nullptr),
      pauseAction_(nullptr),
      resumeAction_(nullptr),
      showGraphicAction_(nullptr) {
  setWindowTitle(title);
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/vibcntw-%1.png").arg(size), QSize(size, size));
  }
  setWindowIcon(icon);

  console_->setReadOnly(true);
  console_->setLineWrapMode(QPlainTextEdit::NoWrap);
  console_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QSize records = recordArea(*console_);
  // Cascade and Tile may make the window smaller, never too narrow for a record.
  console_->setMinimumWidth(records.width());
  graphicWindow_ = mdiArea_->addSubWindow(console_);
  graphicWindow_->setWindowTitle(QStringLiteral("Graphic1"));
  graphicWindow_->setWindowIcon(icon);
  // Closing a child hides it with everything it holds; the Window menu brings it back.
  graphicWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
  // The child window is its contents and the decoration round them: the
  // frame on three sides, the title bar on top.
  QStyleOptionTitleBar titleBar;
  titleBar.initFrom(graphicWindow_);
  const int frame = graphicWindow_->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, graphicWindow_);
  const int titleHeight = graphicWindow_->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, graphicWindow_);
  graphicWindow_->resize(records.width() + 2 * frame, records.height() + titleHeight + frame);
  QSize children = graphicWindow_->size();

#if VIBCNT_WITH_PLOT
  plot_ = new ResultsPlot;
  plotWindow_ = mdiArea_->addSubWindow(plot_);
  plotWindow_->setWindowTitle(QStringLiteral("Plot"));
  plotWindow_->setWindowIcon(icon);
  plotWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
  plotWindow_->resize(children.height() * 4 / 3, children.height());
  plotWindow_->move(children.width(), 0);
  children.rwidth() += plotWindow_->width();
#endif
  graphicWindow_->move(0, 0);
  setCentralWidget(mdiArea_);

  QMenu* file = menuBar()->addMenu(tr("&File"));
#if VIBCNT_WITH_PLOT
  addCommand(file, tr("&Save Plot as PNG..."), this, &ConsoleWindow::savePlot);
  file->addSeparator();
#endif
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
  window->addSeparator();
  showGraphicAction_ = addCommand(window, tr("&1 Graphic1"), this, [this] { showChild(graphicWindow_); });
#if VIBCNT_WITH_PLOT
  addCommand(window, tr("&2 Plot"), this, [this] { showChild(plotWindow_); });
#endif

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  addCommand(help, tr("&About"), this, [this] {
    auto* about = new QMessageBox(
        QMessageBox::Information, tr("About %1").arg(windowTitle()),
        tr("%1 %2\n\nThe windowed form of vibcnt, which counts the vibrational states of a built-in molecule of 15 "
           "harmonic modes by the direct count on a grid of 2 cm-1 bins, and writes the density of states N(E) and "
           "the sum of states G(E) from 0 to 10000 cm-1 to statedens.csv.\n\nThe modes (cm-1): %3.")
            .arg(windowTitle(), QStringLiteral(VIBCNT_VERSION), modeList()),
        QMessageBox::Ok, this);
    about->setDetailedText(modeTable());
    about->setIconPixmap(windowIcon().pixmap(64, 64));
    about->setAttribute(Qt::WA_DeleteOnClose);
    openCentred(about);
  });

  statusBar()->addWidget(stateLabel_);
  // Room for the children side by side, and for the menus and the status bar.
  resize(children.width() + 4,
         children.height() + 4 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

void ConsoleWindow::showRecord(const QString& line) {
  console_->appendPlainText(line);
  console_->verticalScrollBar()->setValue(console_->verticalScrollBar()->maximum());
#if VIBCNT_WITH_PLOT
  plot_->addRecord(line.left(binIndexWidth).trimmed().toInt(), line.mid(binIndexWidth).trimmed().toDouble());
#endif
}

void ConsoleWindow::showState(const QString& state) { stateLabel_->setText(state); }

void ConsoleWindow::showResults(const QString& resultsText) {
#if VIBCNT_WITH_PLOT
  plot_->showResults(parseResultsTable(resultsText));
#else
  (void)resultsText;
#endif
}

void ConsoleWindow::openCentred(QDialog* dialog) { openCentredOn(*this, dialog); }

void ConsoleWindow::savePlot() {
#if VIBCNT_WITH_PLOT
  const QString path = QFileDialog::getSaveFileName(this, tr("Save Plot as PNG"), QStringLiteral("statedens.png"),
                                                    tr("PNG images (*.png)"));
  if (path.isEmpty()) return;
  if (!plot_->saveAsPng(path)) {
    auto* failed = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                   tr("The plot could not be saved to %1.").arg(path), QMessageBox::Ok, this);
    failed->setAttribute(Qt::WA_DeleteOnClose);
    openCentred(failed);
  }
#endif
}

void ConsoleWindow::showChild(QMdiSubWindow* child) {
  child->show();
  child->widget()->show();
  mdiArea_->setActiveSubWindow(child);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  // Closing ends the process; the host decides how, so the window stays up
  // until it does.
  event->ignore();
  emit closeRequested();
}

}  // namespace vibcnt
