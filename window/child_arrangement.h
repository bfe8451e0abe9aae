#pragma once

#include <QList>
#include <QRect>

namespace vibcnt::program {

// How the frame lays out its child windows. The frame keeps the
// arrangement the user chose and lays the children out again whenever it
// changes size, so that they always fill its area.
enum class Arrangement { sideBySide, tiled, cascaded };

// Two children side by side, both the area's full height: the first
// `firstWidth` wide (the width that shows whole records), the second the
// rest of the area, but no narrower than `secondMinimum`. An area with no
// room for both side by side has them one above the other, each its full
// width, the first on top: records cut short, or a plot squeezed to a
// strip, show nothing. One child alone fills the area.
//   area 0,0 1000x500, first 400, minimum 300 -> 0,0 400x500 and 400,0 600x500
//   area 0,0 600x500, first 400, minimum 300 -> 0,0 600x250 and 0,250 600x250
QList<QRect> sideBySideRects(const QRect& area, int count, int firstWidth, int secondMinimum);

// `count` children cascaded from the area's top left, each `step` further
// down and to the right than the one before and all of one size, so that
// the last ends at the area's bottom right and every title bar shows.
//   area 0,0 1000x500, 2 children, step 30 -> 0,0 970x470 and 30,30 970x470
QList<QRect> cascadedRects(const QRect& area, int count, int step);

}  // namespace vibcnt::program
