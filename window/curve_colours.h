#pragma once

#include <QColor>

// Colours a curve is drawn in that read against the plot's background.
namespace vibcnt::program {

// The contrast of two colours by WCAG 2's relative luminance, 1 to 21:
// (L1 + 0.05) / (L2 + 0.05), the lighter over the darker.
double contrastRatio(const QColor& a, const QColor& b);

// `colour`, its hue and saturation kept, made darker on a light background
// or lighter on a dark one until its contrast against `background` is at
// least 3:1, the least WCAG 2 asks of a graphic; as it is where it has that
// already.
QColor legibleOn(const QColor& colour, const QColor& background);

}  // namespace vibcnt::program
