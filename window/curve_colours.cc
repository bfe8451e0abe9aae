#include "window/curve_colours.h"

#include <algorithm>
#include <cmath>

namespace vibcnt::program {
namespace {

// The least contrast kept, a little above 3:1 so that rounding a channel
// to 8 bits never takes it below.
constexpr double leastContrast = 3.05;

double channelLuminance(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * channelLuminance(rgb.red()) + 0.7152 * channelLuminance(rgb.green()) +
         0.0722 * channelLuminance(rgb.blue());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double first = luminance(a);
  const double second = luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor legibleOn(const QColor& colour, const QColor& background) {
  if (contrastRatio(colour, background) >= leastContrast) return colour;
  const bool darken = luminance(background) > 0.18;
  const QColor hsl = colour.toHsl();
  // Lightness in steps of 1 of 255, toward black or white, which contrast
  // with every background at least 4.5:1 on the side they are taken for.
  for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255; lightness += darken ? -1 : 1) {
    const QColor moved = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
    if (contrastRatio(moved, background) >= leastContrast) return moved;
  }
  return darken ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace vibcnt::program
