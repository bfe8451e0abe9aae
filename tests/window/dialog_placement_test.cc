/*
 * Checks the top-left corner centredPosition returns for a box in a frame.
 */
#include "window/dialog_placement.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

namespace vibcnt::program {
namespace {

TEST(DialogPlacement, CentresOneRectangleOnAnother) {
  // First row: (896 - 294) / 2 = 301, and (491 - 86) / 2 = 202.5 becomes 202.
  const struct {
    QRect frame;
    QSize box;
    QPoint expected;
  } cases[] = {
      {{0, 0, 896, 491}, {294, 86}, {301, 202}},
      {{193, 294, 896, 491}, {294, 86}, {494, 496}},
      {{10, 20, 100, 100}, {100, 100}, {10, 20}},
      {{10, 20, 100, 100}, {200, 40}, {-40, 50}},  // larger than the frame: it overhangs evenly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centredPosition(c.frame, c.box), c.expected);
  }
}

}  // namespace
}  // namespace vibcnt::program
