#include "engine/general_count.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/cell_pass.h"
#include "engine/pass_records.h"
#include "grid/energy_grid.h"

namespace vibcnt {
namespace {

// Four doubles, read and written over the double arrays they stand for; on a
// processor without 256-bit vectors the compiler splits each operation in two.
using Double4 = double __attribute__((vector_size(32), may_alias));

// Four bins of one array from `at`: here = below * weight + here, in the
// plain loop's order of operands. An aligned store keeps the vector within
// one cache line.
template <bool Aligned>
[[gnu::always_inline]] inline void updateFour(double* counts, std::ptrdiff_t at, std::int32_t binSize,
                                              const Double4& weight) {
  Double4 below;
  std::memcpy(&below, counts + at - binSize, sizeof below);
  if constexpr (Aligned) {
    auto& here = *reinterpret_cast<Double4*>(counts + at);
    here = below * weight + here;
  } else {
    Double4 here;
    std::memcpy(&here, counts + at, sizeof here);
    here = below * weight + here;
    std::memcpy(counts + at, &here, sizeof here);
  }
}

// One mode's update of bins [from, to) of both arrays, in ascending order:
//   bins[j] = bins[j - binSize] * degeneracy + bins[j], and the same for sums.
// Bins at least binSize apart do not depend on each other, so for a bin size
// of 4 and more the bins go four at a time, aligned on binCounts. The
// arithmetic per bin is the same product and sum, so the results match a
// bin-by-bin loop bit for bit.
// requires 0 <= binSize <= from <= to <= size of both arrays
[[gnu::always_inline]] inline void updatePassSegment(double* sums, double* bins, std::int32_t from, std::int32_t to,
                                                     std::int32_t binSize, double degeneracy) {
  const auto updateOne = [&](std::ptrdiff_t j) {
    bins[j] = bins[j - binSize] * degeneracy + bins[j];
    sums[j] = sums[j - binSize] * degeneracy + sums[j];
  };
  if (binSize < 4) {
    for (std::ptrdiff_t j = from; j < to; ++j) updateOne(j);
    return;
  }
  const Double4 weight = {degeneracy, degeneracy, degeneracy, degeneracy};
  // Once bins + j lies on a vector boundary, sums + j does as well exactly
  // when the two arrays are a whole number of vectors apart.
  const bool sumsAligned =
      (reinterpret_cast<std::uintptr_t>(sums) - reinterpret_cast<std::uintptr_t>(bins)) % sizeof(Double4) == 0;
  if (sumsAligned) {
    passInVectors<4>(bins, from, to, updateOne, [&](std::ptrdiff_t at) {
      updateFour<true>(bins, at, binSize, weight);
      updateFour<true>(sums, at, binSize, weight);
    });
  } else {
    passInVectors<4>(bins, from, to, updateOne, [&](std::ptrdiff_t at) {
      updateFour<true>(bins, at, binSize, weight);
      updateFour<false>(sums, at, binSize, weight);
    });
  }
}

// Sets counts[from, to) to value.
[[gnu::always_inline]] inline void fillCounts(double* counts, std::int32_t from, std::int32_t to, double value) {
  std::int32_t j = from;
  const Double4 four = {value, value, value, value};
  for (; j + 4 <= to; j += 4) std::memcpy(counts + j, &four, sizeof four);
  for (; j < to; ++j) counts[j] = value;
}

// Each kernel compiled for both vector widths.
VIBCNT_WIDE_VECTORS void updatePassSegmentWide(double* sums, double* bins, std::int32_t from, std::int32_t to,
                                               std::int32_t binSize, double degeneracy) {
  updatePassSegment(sums, bins, from, to, binSize, degeneracy);
}
void updatePassSegmentBaseline(double* sums, double* bins, std::int32_t from, std::int32_t to, std::int32_t binSize,
                               double degeneracy) {
  updatePassSegment(sums, bins, from, to, binSize, degeneracy);
}
VIBCNT_WIDE_VECTORS void fillCountsWide(double* counts, std::int32_t from, std::int32_t to, double value) {
  fillCounts(counts, from, to, value);
}
void fillCountsBaseline(double* counts, std::int32_t from, std::int32_t to, double value) {
  fillCounts(counts, from, to, value);
}

}  // namespace

void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, RecordSink sink, VectorWidth width) {
  assert(arrays.sumCounts.size() == arrays.binCounts.size() && !arrays.binCounts.empty());
  double* const sums = arrays.sumCounts.data();
  double* const bins = arrays.binCounts.data();
  const auto top = static_cast<std::int32_t>(arrays.binCounts.size()) - 1;
  const auto fill = forWidth(width, fillCountsWide, fillCountsBaseline);
  const auto updatePass = forWidth(width, updatePassSegmentWide, updatePassSegmentBaseline);
  fill(sums, 1, top + 1, 1.0);
  fill(bins, 1, top + 1, 0.0);
  bins[0] = 1.0;
  sums[0] = 1.0;

  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    const auto degeneracy = static_cast<double>(mode.degeneracy);
    if (binSize < 0 || top + 1 - binSize <= 0) continue;
    walkPass(
        binSize, top, EnergyGrid::progressInterval,
        [&](std::int32_t from, std::int32_t to) { updatePass(sums, bins, from, to, binSize, degeneracy); },
        [&](std::int32_t recordBin) { sink.write(sink.context, recordBin, bins[recordBin]); });
  }
  bins[0] = 0.0;
}

}  // namespace vibcnt
