#include "window/console_window.h"

#include <optional>
#include <vector>

#include <QAction>
#include <QByteArray>
#include <QCloseEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "engine/program_facts.h"
#include "output/progress_record.h"
#include "output/progress_record_reader.h"
#include "output/results_reader.h"
#include "vibcnt/version.h"
#include "window/about_box.h"
#include "window/dialog_placement.h"
#include "window/elided_label.h"
#include "window/file_copy.h"
#include "window/records_font.h"
#include "window/window_destroyed.h"

#if VIBCNT_WITH_PLOT
#include "window/results_plot.h"
#endif

namespace vibcnt::program {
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
  for (const facts::Mode& mode : facts::modes()) {
    QString text = QString::number(mode.wavenumber);
    if (mode.degeneracy != 1) text += QStringLiteral(" (x%1)").arg(mode.degeneracy);
    modes << text;
  }
  return modes.join(QStringLiteral(", "));
}

// The modes as the count takes them: wavenumber, degeneracy, size in bins
// and the energy one quantum has on the grid.
QString modeTable() {
  QString table = QStringLiteral("mode  cm-1  degeneracy  bins  quantum on the grid (cm-1)\n");
  int number = 0;
  for (const facts::Mode& mode : facts::modes()) {
    table += QStringLiteral("%1  %2  %3  %4  %5\n")
                 .arg(++number, 4)
                 .arg(mode.wavenumber, 4)
                 .arg(mode.degeneracy, 10)
                 .arg(mode.bins, 4)
                 .arg(mode.bins * facts::binWidth, 26);
  }
  return table;
}

// The desktop's keys for a command, or `otherwise` where its key scheme has
// none (the scheme of a bare X server binds neither Quit nor Save As).
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeyCombination& otherwise) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (keys.isEmpty()) keys.append(QKeySequence(otherwise));
  return keys;
}

// Where the frame's own state is kept between runs: ~/.config/vibcnt/vibcntw.conf.
QSettings layoutSettings() { return QSettings(QStringLiteral("vibcnt"), QStringLiteral("vibcntw")); }

}  // namespace

QString windowTitleFor(const QString& executablePath) { return QFileInfo(executablePath).completeBaseName(); }

ConsoleWindow::ConsoleWindow(const QString& title)
    : console_(new QPlainTextEdit),
      mdiArea_(new QMdiArea),
      graphicWindow_(nullptr),
      plot_(nullptr),
      plotWindow_(nullptr),
      stateLabel_(new QLabel),
      resultsLabel_(new ElidedLabel),
      exitAction_(nullptr),
      pauseAction_(nullptr),
      resumeAction_(nullptr),
      showGraphicAction_(nullptr),
      showPlotAction_(nullptr),
      saveResultsAction_(nullptr) {
  setWindowTitle(title);
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/vibcntw-%1.png").arg(size), QSize(size, size));
  }
  setWindowIcon(icon);

  const QSize children = makeChildren(icon);
  makeMenus();
  makeStatusBar();
  // Room for the children side by side, and for the menus and the status bar.
  resize(children.width() + 4,
         children.height() + 4 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  fitToScreen();
  restoreLayout();
}

void ConsoleWindow::fitToScreen() {
  const QRect available = screen()->availableGeometry();
  // The window manager's decoration is known only once the frame is shown:
  // allow for a title bar and a border as this style draws them.
  QStyleOptionTitleBar titleBar;
  titleBar.initFrom(this);
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const QSize room =
      available.size() - QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, this) + border);
  if (width() <= room.width() && height() <= room.height()) return;
  resize(size().boundedTo(room));
  move(available.topLeft());
}

ConsoleWindow::~ConsoleWindow() = default;

QSize ConsoleWindow::makeChildren(const QIcon& icon) {
  console_->setReadOnly(true);
  console_->setLineWrapMode(QPlainTextEdit::NoWrap);
  console_->setFont(recordsFont());
  const QSize records = recordArea(*console_);
  // Cascade and Tile may make the window smaller, never too narrow for a record.
  console_->setMinimumWidth(records.width());
  // A layout or a resize changes how many lines Graphic1 has room for: a
  // view at its last record stays there, one scrolled back stays put.
  QScrollBar* lines = console_->verticalScrollBar();
  connect(lines, &QScrollBar::valueChanged, this,
          [this, lines](int value) { consoleAtEnd_ = value == lines->maximum(); });
  connect(lines, &QScrollBar::rangeChanged, this, [this, lines](int /*minimum*/, int maximum) {
    if (consoleAtEnd_) lines->setValue(maximum);
  });
  // The records' first and last lines from the keyboard, as in any text view.
  const auto scrollKey = [this, lines](QKeyCombination keys, bool toEnd) {
    auto* key = new QShortcut(QKeySequence(keys), console_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this,
            [lines, toEnd] { lines->setValue(toEnd ? lines->maximum() : lines->minimum()); });
  };
  scrollKey(Qt::CTRL | Qt::Key_Home, false);
  scrollKey(Qt::CTRL | Qt::Key_End, true);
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
  recordWidth_ = graphicWindow_->width();
  QSize children = graphicWindow_->size();

#if VIBCNT_WITH_PLOT
  plot_ = new ResultsPlot;
  // A child smaller than the plot's least legible size scrolls it rather
  // than cut its labels.
  auto* scroller = new QScrollArea;
  scroller->setWidget(plot_);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  plotWindow_ = mdiArea_->addSubWindow(scroller);
  connect(plot_, &ResultsPlot::legibleSizeChanged, this, &ConsoleWindow::arrangeAgain);
  plotWindow_->setWindowTitle(QStringLiteral("Plot"));
  plotWindow_->setWindowIcon(icon);
  plotWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
  plotWindow_->resize(children.height() * 4 / 3, children.height());
  plotWindow_->move(children.width(), 0);
  plotMinimumWidth_ = children.height() * 2 / 3;
  children.rwidth() += plotWindow_->width();
#endif
  graphicWindow_->move(0, 0);
  setCentralWidget(mdiArea_);
  // The children follow the area's size in the arrangement last chosen: the
  // viewport's, which changes after the area's own resize event.
  mdiArea_->viewport()->installEventFilter(this);
  graphicWindow_->installEventFilter(this);
#if VIBCNT_WITH_PLOT
  plotWindow_->installEventFilter(this);
#endif

  return children;
}

void ConsoleWindow::makeMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
#if VIBCNT_WITH_PLOT
  addCommand(file, tr("&Save Plot as PNG..."), this, &ConsoleWindow::askForPlotFile)->setShortcut(QKeySequence::Save);
#endif
  saveResultsAction_ = addCommand(file, tr("Save &Results As..."), this, &ConsoleWindow::askForResultsFile);
  saveResultsAction_->setShortcuts(standardKeys(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  // There are results to save once the run has written them.
  saveResultsAction_->setEnabled(false);
  file->addSeparator();
  exitAction_ = addCommand(file, tr("E&xit"), this, &ConsoleWindow::close);
  exitAction_->setShortcuts(standardKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  addCommand(edit, tr("&Copy"), console_, &QPlainTextEdit::copy)->setShortcut(QKeySequence::Copy);
  addCommand(edit, tr("Select &All"), console_, &QPlainTextEdit::selectAll)->setShortcut(QKeySequence::SelectAll);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  statusBarAction_ = view->addAction(tr("&Status Bar"));
  statusBarAction_->setCheckable(true);
  statusBarAction_->setChecked(true);
  connect(statusBarAction_, &QAction::toggled, statusBar(), &QStatusBar::setVisible);

  QMenu* stateMenu = menuBar()->addMenu(tr("&State"));
  pauseAction_ = addCommand(stateMenu, tr("&Pause"), this, &ConsoleWindow::pauseRequested);
  pauseAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  // Checked while the count is held: the menu shows the state.
  pauseAction_->setCheckable(true);
  resumeAction_ = addCommand(stateMenu, tr("&Resume"), this, &ConsoleWindow::resumeRequested);
  resumeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  resumeAction_->setEnabled(false);

  QMenu* window = menuBar()->addMenu(tr("&Window"));
  addCommand(window, tr("&Cascade"), this, [this] { arrange(Arrangement::cascaded); });
  addCommand(window, tr("&Tile"), this, [this] { arrange(Arrangement::tiled); });
  // The active child closed (hidden, as its own close button hides it):
  // Ctrl+W, and Ctrl+F4 as on other desktops. The children's own menus
  // give up the keys, which would otherwise be taken twice and do nothing.
  closeChildAction_ = addCommand(window, tr("C&lose"), this, [this] {
    if (QMdiSubWindow* active = mdiArea_->activeSubWindow()) active->close();
  });
  closeChildAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
  for (QMdiSubWindow* child : mdiArea_->subWindowList()) {
    if (QMenu* own = child->systemMenu()) {
      for (QAction* item : own->actions()) item->setShortcuts({});
    }
  }
  window->addSeparator();
  // A child shown is checked, and its entry hides it; a hidden or
  // minimised one it brings back.
  const auto toggle = [this](QMdiSubWindow* child) {
    if (child->isVisible() && !child->isMinimized()) {
      child->close();
    } else {
      showChild(child);
    }
  };
  showGraphicAction_ = addCommand(window, tr("&1 Graphic1"), this, [this, toggle] { toggle(graphicWindow_); });
  showGraphicAction_->setCheckable(true);
#if VIBCNT_WITH_PLOT
  showPlotAction_ = addCommand(window, tr("&2 Plot"), this, [this, toggle] { toggle(plotWindow_); });
  showPlotAction_->setCheckable(true);
#endif
  // A child is checked while it is shown, neither hidden nor minimised.
  connect(window, &QMenu::aboutToShow, this, [this] {
    const auto shown = [](const QMdiSubWindow* child) { return child->isVisible() && !child->isMinimized(); };
    showGraphicAction_->setChecked(shown(graphicWindow_));
    if (showPlotAction_ != nullptr) showPlotAction_->setChecked(shown(plotWindow_));
  });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  addCommand(help, tr("&About"), this, &ConsoleWindow::showAbout);
}

void ConsoleWindow::showAbout() {
  auto* about = new AboutBox(
      tr("About %1").arg(windowTitle()),
      tr("%1 %2\n\nThe windowed form of vibcnt, which counts the vibrational states of a built-in molecule of %3 "
         "harmonic modes by the direct count on a grid of %4 cm-1 bins, and writes the density of states N(E) and "
         "the sum of states G(E) from 0 to %5 cm-1 to statedens.csv.\n\nThe modes (cm-1): %6.")
          .arg(windowTitle(), QStringLiteral(VIBCNT_VERSION_STRING))
          .arg(facts::modeCount)
          .arg(facts::binWidth)
          .arg(facts::topWavenumber)
          .arg(modeList()),
      modeTable(), this);
  about->setIconPixmap(windowIcon().pixmap(64, 64));
  about->setAttribute(Qt::WA_DeleteOnClose);
  openCentred(about);
}

void ConsoleWindow::makeStatusBar() {
  statusBar()->addWidget(stateLabel_);
  statusBar()->addPermanentWidget(resultsLabel_);
}

void ConsoleWindow::showStatus() {
  // One text, so that the bar's own spacing between widgets does not
  // double the gap: "Finished \u2014 128 of 128 records".
  QString text = state_;
  if (recordsShown_ > 0) {
    text += tr(" \u2014 %1 of %2 records").arg(recordsShown_).arg(facts::recordCount());
  }
  stateLabel_->setText(text.trimmed());
}

void ConsoleWindow::showRecord(const QString& line) {
  console_->appendPlainText(line);
  console_->verticalScrollBar()->setValue(console_->verticalScrollBar()->maximum());
  ++recordsShown_;
  showStatus();
#if VIBCNT_WITH_PLOT
  if (const std::optional<ProgressRecord> record = readProgressRecord(line.toLatin1().toStdString())) {
    plot_->addRecord(record->binIndex, record->count);
  }
#endif
}

void ConsoleWindow::showState(const QString& state) {
  state_ = state;
  showStatus();
  const bool paused = state == QStringLiteral("Paused");
  const bool finished = state == QStringLiteral("Finished");
  pauseAction_->setChecked(paused);
  pauseAction_->setEnabled(!paused && !finished);
  resumeAction_->setEnabled(paused);
}

void ConsoleWindow::showResults(const QString& resultsText) {
#if VIBCNT_WITH_PLOT
  // A table that does not read as the program writes it draws nothing.
  plot_->showResults(readResultsTable(resultsText.toLatin1().toStdString()).value_or(std::vector<ResultsRow>{}));
#else
  (void)resultsText;
#endif
}

void ConsoleWindow::showResultsWritten(const QString& path) {
  resultsPath_ = path;
  resultsLabel_->setFullText(tr("Results: %1").arg(path));
  saveResultsAction_->setEnabled(true);
}

void ConsoleWindow::openCentred(QDialog* dialog, Qt::WindowModality modality) {
  openCentredOn(*this, dialog, modality);
}

void ConsoleWindow::showFailure(const QString& text) {
  auto* failed = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
  failed->setAttribute(Qt::WA_DeleteOnClose);
  openCentred(failed);
}

void ConsoleWindow::askForPlotFile() {
  auto* dialog = new QFileDialog(this, tr("Save Plot as PNG"), QString(), tr("PNG images (*.png)"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("png"));
  dialog->selectFile(QStringLiteral("statedens.png"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, &ConsoleWindow::savePlotTo);
  openCentred(dialog);
}

void ConsoleWindow::saveAsked(const QString& chosen, const QString& path, const std::function<void()>& save) {
  if (path == chosen || !QFileInfo::exists(path)) {
    save();
    return;
  }
  auto* ask = new QMessageBox(QMessageBox::Warning, windowTitle(),
                              tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                              QMessageBox::Yes | QMessageBox::No, this);
  ask->setDefaultButton(QMessageBox::No);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [save](int answer) {
    if (answer == QMessageBox::Yes) save();
  });
  openCentred(ask);
}

void ConsoleWindow::savePlotTo(const QString& path) {
#if VIBCNT_WITH_PLOT
  // Always PNG, as the menu says: a name of another kind gets .png too.
  const QString written = withSuffix(path, QStringLiteral("png"), true);
  saveAsked(path, written, [this, written] {
    if (QString why; !plot_->saveAsPng(written, &why)) {
      showFailure(tr("The plot could not be saved to %1: %2").arg(written, why));
    }
  });
#else
  (void)path;
#endif
}

void ConsoleWindow::askForResultsFile() {
  auto* dialog = new QFileDialog(this, tr("Save Results As"), QString(), tr("CSV files (*.csv);;All files (*)"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("csv"));
  dialog->selectFile(QStringLiteral("statedens.csv"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, &ConsoleWindow::saveResultsTo);
  openCentred(dialog);
}

void ConsoleWindow::saveResultsTo(const QString& chosen) {
  const QString path = withSuffix(chosen, QStringLiteral("csv"), false);
  saveAsked(chosen, path, [this, path] {
    if (QString why; !copyWholeFile(resultsPath_, path, &why)) {
      showFailure(tr("The results could not be saved to %1: %2").arg(path, why));
    }
  });
}

void ConsoleWindow::showChild(QMdiSubWindow* child) {
  // A minimised child comes back at its size, a hidden one as it was.
  if (child->isMinimized()) child->showNormal();
  child->show();
  child->widget()->show();
  mdiArea_->setActiveSubWindow(child);
  arrangeAgain();
}

void ConsoleWindow::arrange(Arrangement arrangement) {
  arrangement_ = arrangement;
  arrangeAgain();
}

int ConsoleWindow::plotMinimumWidth() const {
#if VIBCNT_WITH_PLOT
  // The plot's least legible width and its child's frame.
  const int frame = plotWindow_->width() - plotWindow_->widget()->width();
  return std::max(plotMinimumWidth_, plot_->leastLegibleSize().width() + std::max(frame, 0));
#else
  return plotMinimumWidth_;
#endif
}

void ConsoleWindow::arrangeAgain() {
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* child : {graphicWindow_, plotWindow_}) {
    if (child != nullptr && child->isVisible() && !child->isMinimized() && !child->isMaximized()) shown.append(child);
  }
  const QRect area = mdiArea_->viewport()->rect();
  if (shown.isEmpty() || area.isEmpty()) return;
  QList<QRect> places;
  switch (arrangement_) {
    case Arrangement::cascaded: {
      QStyleOptionTitleBar titleBar;
      titleBar.initFrom(shown.first());
      places = cascadedRects(area, static_cast<int>(shown.size()),
                             shown.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, shown.first()));
      break;
    }
    // Tiled as side by side: Graphic1 first, at the width of its records,
    // the plot the rest, or one above the other where the plot would be
    // too narrow; never the records given half the frame.
    case Arrangement::tiled:
    case Arrangement::sideBySide:
      places = sideBySideRects(area, static_cast<int>(shown.size()),
                               shown.first() == graphicWindow_ ? recordWidth_ : area.width(), plotMinimumWidth());
      break;
  }
  for (qsizetype k = 0; k < shown.size(); ++k) shown[k]->setGeometry(places[k]);
  if (arrangement_ == Arrangement::cascaded) shown.last()->raise();
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdiArea_->viewport() && event->type() == QEvent::Resize) arrangeAgain();
  // A child hidden, minimised or shown again: the other takes its space,
  // or gives it back, at once (once the change is made).
  const bool child = watched == graphicWindow_ || (plotWindow_ != nullptr && watched == plotWindow_);
  if (child &&
      (event->type() == QEvent::Hide || event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)) {
    QTimer::singleShot(0, this, &ConsoleWindow::arrangeAgain);
  }
  return QMainWindow::eventFilter(watched, event);
}

void ConsoleWindow::rememberLayout() const {
  QSettings settings = layoutSettings();
  settings.setValue(QStringLiteral("frame/geometry"), saveGeometry());
  settings.setValue(QStringLiteral("frame/arrangement"), static_cast<int>(arrangement_));
  settings.setValue(QStringLiteral("children/graphic1"), !graphicWindow_->isHidden());
  if (plotWindow_ != nullptr) settings.setValue(QStringLiteral("children/plot"), !plotWindow_->isHidden());
  settings.setValue(QStringLiteral("frame/statusBar"), statusBarAction_->isChecked());
  settings.sync();
}

void ConsoleWindow::restoreLayout() {
  const QSettings settings = layoutSettings();
  // A first start keeps the layout made above.
  if (!settings.contains(QStringLiteral("frame/geometry"))) return;
  restoreGeometry(settings.value(QStringLiteral("frame/geometry")).toByteArray());
  const int arrangement = settings.value(QStringLiteral("frame/arrangement"), 0).toInt();
  if (arrangement >= 0 && arrangement <= static_cast<int>(Arrangement::cascaded)) {
    arrangement_ = static_cast<Arrangement>(arrangement);
  }
  if (!settings.value(QStringLiteral("children/graphic1"), true).toBool()) graphicWindow_->hide();
  if (plotWindow_ != nullptr && !settings.value(QStringLiteral("children/plot"), true).toBool()) plotWindow_->hide();
  // The action hides the bar as the View menu does.
  statusBarAction_->setChecked(settings.value(QStringLiteral("frame/statusBar"), true).toBool());
}

void ConsoleWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The children are visible only from here on: a frame restored at its
  // remembered size before it was shown gets no resize to lay them out by.
  arrangeAgain();
  if (destroyedWatch_ == nullptr) {
    destroyedWatch_ = std::make_unique<WindowDestroyedWatch>(*this, [this] { emit closeRequested(); });
  }
  // Without a window manager nobody gives the new frame the keyboard focus.
  QTimer::singleShot(0, this, [this] { activateWindow(); });
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  // Closing ends the process; the host decides how, so the window stays up
  // until it does.
  event->ignore();
  emit closeRequested();
}

}  // namespace vibcnt::program
