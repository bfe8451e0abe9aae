/*
 * Keeps the whole text in full_ and hands QLabel only the cut that fits, redone on each new text
 * and resize.
 */
#include "window/elided_label.h"

#include <algorithm>

#include <QFontMetrics>
#include <QResizeEvent>

namespace vibcnt::program {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  // sizeHint() measures full_, so the layout must hear of a new text even where the cut shown
  // stays the same.
  updateGeometry();
  elide();
}

QSize ElidedLabel::sizeHint() const {
  const QSize label = QLabel::sizeHint();
  // A character's width to spare: a layout that rounds a little short of
  // the hint still shows the whole text.
  const int margins =
      contentsMargins().left() + contentsMargins().right() + 2 * margin() + fontMetrics().averageCharWidth();
  return {fontMetrics().horizontalAdvance(full_) + margins, label.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
  const QSize label = QLabel::minimumSizeHint();
  return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 3, label.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::elide() {
  const int room = contentsRect().width() - 2 * margin();
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(room, 0));
  // Setting a text makes QLabel ask for a new layout, which may resize the label and lead back
  // here; an unchanged cut ends that.
  if (shown != text()) QLabel::setText(shown);
}

}  // namespace vibcnt::program
