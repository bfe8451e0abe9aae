/*
 * Works out child rectangles by integer arithmetic alone and moves no window; the caller matches
 * rectangles to children by index.
 */
#include "window/child_arrangement.h"

#include <algorithm>

namespace vibcnt::program {

QList<QRect> sideBySideRects(const QRect& area, int count, int firstWidth, int secondMinimum) {
  if (count <= 0) return {};
  if (count == 1) return {area};
  if (area.width() < firstWidth + secondMinimum) {
    const int first = area.height() / 2;
    return {QRect(area.left(), area.top(), area.width(), first),
            QRect(area.left(), area.top() + first, area.width(), area.height() - first)};
  }
  // Two rectangles at most, whatever the count, so a caller indexing by child passes no more than
  // two.
  return {QRect(area.left(), area.top(), firstWidth, area.height()),
          QRect(area.left() + firstWidth, area.top(), area.width() - firstWidth, area.height())};
}

QList<QRect> cascadedRects(const QRect& area, int count, int step) {
  QList<QRect> rects;
  // The last child's total shift: 3 children at step 30 give 60, leaving each 940 wide in 1000.
  const int offset = step * std::max(0, count - 1);
  const QSize size(std::max(0, area.width() - offset), std::max(0, area.height() - offset));
  for (int k = 0; k < count; ++k) rects.append(QRect(area.topLeft() + QPoint(k * step, k * step), size));
  return rects;
}

}  // namespace vibcnt::program
