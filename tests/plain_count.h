#pragma once

#include <cstdint>
#include <span>

#include "engine/general_count.h"
#include "engine/mode_table.h"
#include "grid/energy_grid.h"

namespace vibcnt {

// The direct count written the obvious way, a remainder test on every bin:
// the yardstick the count is held to for speed and, bit for bit, for values.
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

}  // namespace vibcnt
