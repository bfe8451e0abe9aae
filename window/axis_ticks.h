#pragma once

#include <string>

namespace vibcnt::program {

// A round step for about `wantedTicks` intervals from 0 to `largest`: 1, 2
// or 5 times a power of ten, and never below `smallest` (1 for whole
// counts, so that no tick falls between two whole numbers).
//   largest 0 -> 1, 13 -> 5, 1061 -> 500, 0.3 with smallest 0.01 -> 0.1
// requires wantedTicks >= 1 and smallest > 0
double roundTickStep(double largest, int wantedTicks, double smallest = 1);

// The top of an axis from 0 that holds `largest`: the next whole multiple of
// `step` at or above it, and at least one step.
double roundAxisTop(double largest, double step);

// The label of the decade 10^exponent on a logarithmic axis, as a reader
// writes it: plainly from 0.01 to 100, a power beyond, in the rich text
// the chart draws.
//   -2 -> "0.01", 0 -> "1", 2 -> "100", 3 -> "10<sup>3</sup>", -3 -> "10<sup>-3</sup>"
std::string decadeLabel(int exponent);

}  // namespace vibcnt::program
