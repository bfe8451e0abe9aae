#include "engine/direct_count.h"

#include <cassert>
#include <cstring>

#include "grid/energy_grid.h"

namespace vibcnt {
namespace {

// Four doubles; on a processor without 256-bit vectors the compiler splits
// each operation in two.
using Double4 = double __attribute__((vector_size(32)));

// One mode's update of bins [from, to) of both arrays, in ascending order:
//   bins[j] = bins[j - binSize] * degeneracy + bins[j], and the same for sums.
// Bins at least binSize apart do not depend on each other, so for a bin size
// of 4 and more the bins go four at a time; the arithmetic per bin is the
// same product and sum, so the results match a bin-by-bin loop bit for bit.
// The wider vector unit is taken where the processor has one; the choice is
// made once, when the program is loaded.
// requires 0 <= binSize <= from <= to <= size of both arrays
__attribute__((target_clones("avx2", "default"))) void updatePassSegment(double* sums, double* bins, std::int32_t from,
                                                                         std::int32_t to, std::int32_t binSize,
                                                                         double degeneracy) {
  std::int32_t j = from;
  if (binSize >= 4) {
    const Double4 weight = {degeneracy, degeneracy, degeneracy, degeneracy};
#pragma GCC unroll 4
    for (; j + 4 <= to; j += 4) {
      Double4 below, here;
      std::memcpy(&below, bins + j - binSize, sizeof below);
      std::memcpy(&here, bins + j, sizeof here);
      here = below * weight + here;
      std::memcpy(bins + j, &here, sizeof here);
      std::memcpy(&below, sums + j - binSize, sizeof below);
      std::memcpy(&here, sums + j, sizeof here);
      here = below * weight + here;
      std::memcpy(sums + j, &here, sizeof here);
    }
  }
  for (; j < to; ++j) {
    bins[j] = bins[j - binSize] * degeneracy + bins[j];
    sums[j] = sums[j - binSize] * degeneracy + sums[j];
  }
}

// Sets counts[from, to) to value.
__attribute__((target_clones("avx2", "default"))) void fillCounts(double* counts, std::int32_t from, std::int32_t to,
                                                                  double value) {
  std::int32_t j = from;
  const Double4 four = {value, value, value, value};
  for (; j + 4 <= to; j += 4) std::memcpy(counts + j, &four, sizeof four);
  for (; j < to; ++j) counts[j] = value;
}

}  // namespace

void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, RecordSink sink) {
  assert(arrays.sumCounts.size() == arrays.binCounts.size() && !arrays.binCounts.empty());
  double* const sums = arrays.sumCounts.data();
  double* const bins = arrays.binCounts.data();
  const auto top = static_cast<std::int32_t>(arrays.binCounts.size()) - 1;
  constexpr std::int32_t interval = EnergyGrid::progressInterval;

  fillCounts(sums, 1, top + 1, 1.0);
  fillCounts(bins, 1, top + 1, 0.0);
  bins[0] = 1.0;
  sums[0] = 1.0;

  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    const auto degeneracy = static_cast<double>(mode.degeneracy);
    if (binSize < 0 || top + 1 - binSize <= 0) continue;
    // The pass runs from one record bin to the next, so no bin needs a
    // remainder test: the record goes out once its bin is updated and before
    // the bin after it is touched.
    for (std::int32_t j = binSize; j <= top;) {
      const std::int32_t recordBin = (j + interval - 1) / interval * interval;
      const bool recordDue = recordBin <= top;
      const std::int32_t last = recordDue ? recordBin : top;
      updatePassSegment(sums, bins, j, last + 1, binSize, degeneracy);
      if (recordDue) sink.write(sink.context, recordBin, bins[recordBin]);
      j = last + 1;
    }
  }
  bins[0] = 0.0;
}

}  // namespace vibcnt
