#pragma once

#include <cstdint>
#include <span>

#include "engine/mode_table.h"
#include "grid/energy_grid.h"

namespace vibcnt::program {

// The two arrays of a count over doubles, one entry per bin, both of the
// same length; the last entry is the top of the grid.
struct CountArrays {
  std::span<double> sumCounts;
  std::span<double> binCounts;
};

// The direct count written the obvious way, a remainder test on every bin:
// the yardstick the count is held to for speed and, for values, the
// reference of every table. Afterwards binCounts[j], j >= 1, is the number
// of states whose energy is exactly j bins, each weighted by the product of
// its modes' degeneracies to the power of their quanta; binCounts[0] is 0
// (the ground state taken out); sumCounts[j] is 1 plus binCounts[1..j]. A
// record (j, binCounts[j]) follows the update of every bin j that is a
// multiple of the progress interval.
inline void plainCountStates(std::span<const VibrationalMode> modes, CountArrays arrays,
                             void (*writeRecord)(std::int32_t, double)) {
  double* const sums = arrays.sumCounts.data();
  double* const bins = arrays.binCounts.data();
  const auto top = static_cast<std::int32_t>(arrays.binCounts.size()) - 1;
  for (std::int32_t j = 1; j <= top; ++j) {
    sums[j] = 1.0;
    bins[j] = 0.0;
  }
  bins[0] = 1.0;
  sums[0] = 1.0;
  for (const VibrationalMode& mode : modes) {
    const std::int32_t f = mode.frequency;
    const auto g = static_cast<double>(mode.degeneracy);
    if (f < 0 || top + 1 - f <= 0) continue;
    for (std::int32_t j = f; j <= top; ++j) {
      bins[j] = bins[j - f] * g + bins[j];
      sums[j] = sums[j - f] * g + sums[j];
      if (j % EnergyGrid::progressInterval == 0) writeRecord(j, bins[j]);
    }
  }
  bins[0] = 0.0;
}

}  // namespace vibcnt::program
