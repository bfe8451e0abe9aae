/*
 * Checks the child-window layout functions on fixed areas, comparing each returned list of
 * rectangles exactly, order and rounding included.
 */
#include "window/child_arrangement.h"

#include <QList>
#include <QRect>

#include <gtest/gtest.h>

namespace vibcnt::program {
namespace {

TEST(ChildArrangement, SideBySideFillsTheAreaOrStacksWhereItCannot) {
  const struct {
    QRect area;
    int count;
    QList<QRect> expected;
  } cases[] = {
      {{0, 0, 1000, 500}, 2, {{0, 0, 400, 500}, {400, 0, 600, 500}}},
      {{10, 20, 700, 500}, 2, {{10, 20, 400, 500}, {410, 20, 300, 500}}},  // the plot at its least
      {{0, 0, 699, 501}, 2, {{0, 0, 699, 250}, {0, 250, 699, 251}}},       // one short: stacked
      {{0, 0, 300, 200}, 1, {{0, 0, 300, 200}}},
      {{0, 0, 300, 200}, 0, {}},
  };
  for (const auto& c : cases) {
    // 400 and 300 are the least widths side by side: the first child stays at 400, the second
    // takes the rest, and an odd height's spare pixel goes to the lower one.
    EXPECT_EQ(sideBySideRects(c.area, c.count, 400, 300), c.expected) << c.area.width() << "x" << c.area.height();
  }
}

TEST(ChildArrangement, CascadeEndsAtTheBottomRight) {
  EXPECT_EQ(cascadedRects({0, 0, 1000, 500}, 2, 30), (QList<QRect>{{0, 0, 970, 470}, {30, 30, 970, 470}}));
  // 20 - 30 would be negative, so sizes stop at 0 while the offset stays 30.
  EXPECT_EQ(cascadedRects({0, 0, 20, 20}, 2, 30), (QList<QRect>{{0, 0, 0, 0}, {30, 30, 0, 0}}));
}

}  // namespace
}  // namespace vibcnt::program
