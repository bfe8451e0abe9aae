#include "engine/direct_count.h"

#include <array>
#include <cstring>

#include "engine/energy_grid.h"
#include "output/progress_record.h"

namespace {

// Four doubles; on a processor without 256-bit vectors the compiler splits
// each operation in two.
using Double4 = double __attribute__((vector_size(32)));

}  // namespace

// The wider vector unit is taken where the processor has one; the choice is
// made once, when the program is loaded.
__attribute__((target_clones("avx2", "default"))) void updatePassSegment(double* sums, double* bins, std::int32_t from,
                                                                         std::int32_t to, std::int32_t f, double g) {
  std::int32_t j = from;
  if (f >= 4) {
    const Double4 weight = {g, g, g, g};
#pragma GCC unroll 4
    for (; j + 4 <= to; j += 4) {
      Double4 below, here;
      std::memcpy(&below, bins + j - f, sizeof below);
      std::memcpy(&here, bins + j, sizeof here);
      here = below * weight + here;
      std::memcpy(bins + j, &here, sizeof here);
      std::memcpy(&below, sums + j - f, sizeof below);
      std::memcpy(&here, sums + j, sizeof here);
      here = below * weight + here;
      std::memcpy(sums + j, &here, sizeof here);
    }
  }
  for (; j < to; ++j) {
    bins[j] = bins[j - f] * g + bins[j];
    sums[j] = sums[j - f] * g + sums[j];
  }
}

__attribute__((target_clones("avx2", "default"))) void fillCounts(double* counts, std::int32_t from, std::int32_t to,
                                                                  double value) {
  std::int32_t j = from;
  const Double4 four = {value, value, value, value};
  for (; j + 4 <= to; j += 4) std::memcpy(counts + j, &four, sizeof four);
  for (; j < to; ++j) counts[j] = value;
}

void countStates() {
  std::array<VibrationalMode, modeCount> modes{};
  for (std::size_t i = 0; i < modeCount; ++i) modes[i] = modeAt(modeTable, i);
  countStates(modes, {sumCounts, binCounts}, writeProgressRecord);
}
