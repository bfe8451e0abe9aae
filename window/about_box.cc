#include "window/about_box.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QTextEdit>

#include "window/records_font.h"

namespace vibcnt::program {

AboutBox::AboutBox(const QString& title, const QString& text, const QString& details, QWidget* parent)
    : QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent) {
  setDetailedText(details);
  // The table's columns line up only in a font of one pitch.
  for (QTextEdit* table : findChildren<QTextEdit*>()) {
    table->setFont(recordsFont());
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  setSizeGripEnabled(true);
}

bool AboutBox::event(QEvent* event) {
  // Once shown, the box's layout keeps the size it has rather than the
  // one a message box fits to its text.
  if (event->type() == QEvent::LayoutRequest && isVisible()) {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the message box's own handling is what is left out
    const bool handled = QDialog::event(event);
    unfix();
    return handled;
  }
  const bool handled = QMessageBox::event(event);
  switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show: unfix(); break;
    default: break;
  }
  return handled;
}

void AboutBox::resizeEvent(QResizeEvent* event) {
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the message box's own handling is what is left out
  QDialog::resizeEvent(event);
  unfix();
}

void AboutBox::unfix() {
  setMinimumSize(minimumSizeHint().boundedTo(size()));
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  QTextEdit* table = findChild<QTextEdit*>();
  if (table == nullptr) return;
  table->setMaximumHeight(QWIDGETSIZE_MAX);
  const bool shown = table->isVisible();
  if (shown == detailsShown_) return;
  detailsShown_ = shown;
  if (!shown) return;
  // Opened: tall enough for every line of the table, within the screen.
  const QFontMetrics metrics(table->font());
  const int lines = table->document()->blockCount();
  const int wanted = lines * metrics.lineSpacing() + 2 * table->frameWidth() +
                     static_cast<int>(2 * table->document()->documentMargin()) + 4;
  const int more = std::max(0, wanted - table->height());
  const QScreen* where = screen();
  const int room = where != nullptr ? where->availableGeometry().height() - frameGeometry().height() : more;
  resize(width(), height() + std::min(more, std::max(room, 0)));
}

}  // namespace vibcnt::program
