/*
 * Computes round tick steps, axis tops and decade labels without keeping state; an axis top needs
 * a step chosen first.
 */
#include "window/axis_ticks.h"

#include <cassert>
#include <cmath>
#include <initializer_list>

namespace vibcnt::program {

double roundTickStep(double largest, int wantedTicks, double smallest) {
  assert(wantedTicks >= 1 && smallest > 0);
  const double raw = largest / wantedTicks;
  // Negated so that a NaN raw step also returns here; past this line raw is positive, as log10
  // needs.
  if (!(raw > smallest)) return smallest;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  // The first of 1, 2, 5 and 10 times the decade that is at least the raw step.
  for (const double multiple : {1.0, 2.0, 5.0}) {
    if (multiple * decade >= raw) return multiple * decade;
  }
  // A raw step of 7 has decade 1 and exceeds 5, so it becomes 10.
  return 10 * decade;
}

double roundAxisTop(double largest, double step) {
  const double steps = std::ceil(largest / step);
  return (steps < 1 ? 1 : steps) * step;
}

std::string decadeLabel(int exponent) {
  switch (exponent) {
    case -2: return "0.01";
    case -1: return "0.1";
    case 0: return "1";
    case 1: return "10";
    case 2: return "100";
    default: return "10<sup>" + std::to_string(exponent) + "</sup>";
  }
}

}  // namespace vibcnt::program
