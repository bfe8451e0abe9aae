#include "engine/direct_count.h"

#include <cassert>
#include <cstdint>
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

// Eight 32-bit counts, read and written over the uint32_t arrays they stand for.
using UInt32x8 = std::uint32_t __attribute__((vector_size(32), may_alias));

// One mode's update of bins [from, to): bins[j] += bins[j - binSize] * degeneracy,
// in ascending order, in whole numbers that the caller has shown cannot
// overflow. Eight bins at a time for a bin size of 8 and more, with stores
// aligned to 32 bytes (measurably faster than unaligned ones).
// requires 0 <= binSize <= from <= to <= size of the array
__attribute__((target_clones("avx2", "default"))) void addPassSegment(std::uint32_t* bins, std::int32_t from,
                                                                      std::int32_t to, std::int32_t binSize,
                                                                      std::uint32_t degeneracy) {
  std::int32_t j = from;
  if (binSize >= 8) {
    for (; j < to && reinterpret_cast<std::uintptr_t>(bins + j) % sizeof(UInt32x8) != 0; ++j) {
      bins[j] += bins[j - binSize] * degeneracy;
    }
    if (degeneracy == 1) {
#pragma GCC unroll 4
      for (; j + 8 <= to; j += 8) {
        UInt32x8 below;
        std::memcpy(&below, bins + j - binSize, sizeof below);
        *reinterpret_cast<UInt32x8*>(bins + j) += below;
      }
    } else {
      const UInt32x8 weight = {degeneracy, degeneracy, degeneracy, degeneracy,
                               degeneracy, degeneracy, degeneracy, degeneracy};
#pragma GCC unroll 4
      for (; j + 8 <= to; j += 8) {
        UInt32x8 below;
        std::memcpy(&below, bins + j - binSize, sizeof below);
        *reinterpret_cast<UInt32x8*>(bins + j) += below * weight;
      }
    }
  }
  for (; j < to; ++j) bins[j] += bins[j - binSize] * degeneracy;
}

// One mode's pass over bins binSize to top, as segments that each end at a
// record bin: update(from, to) for bins [from, to), then record(j) once bin
// j, a multiple of the record interval, is done and before the bin after it
// is touched. No bin needs a remainder test.
template <class UpdateSegment, class Record>
void walkPass(std::int32_t binSize, std::int32_t top, UpdateSegment update, Record record) {
  constexpr std::int32_t interval = EnergyGrid::progressInterval;
  for (std::int32_t j = binSize; j <= top;) {
    const std::int32_t recordBin = (j + interval - 1) / interval * interval;
    const bool recordDue = recordBin <= top;
    const std::int32_t last = recordDue ? recordBin : top;
    update(j, last + 1);
    if (recordDue) record(recordBin);
    j = last + 1;
  }
}

}  // namespace

void countWholeStates(std::span<const VibrationalMode> modes, std::span<std::uint32_t> binCounts, RecordSink sink) {
  assert(!binCounts.empty());
  assert(stateCountBound(modes, static_cast<std::int32_t>(binCounts.size()) - 1) < (std::uint64_t{1} << 32));
  std::uint32_t* const bins = binCounts.data();
  const auto top = static_cast<std::int32_t>(binCounts.size()) - 1;
  // Every other bin is 0 already: no state but the ground state yet.
  bins[0] = 1;
  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    const auto degeneracy = static_cast<std::uint32_t>(mode.degeneracy);
    if (binSize < 0 || binSize > top) continue;
    walkPass(
        binSize, top, [&](std::int32_t from, std::int32_t to) { addPassSegment(bins, from, to, binSize, degeneracy); },
        [&](std::int32_t recordBin) { sink.write(sink.context, recordBin, static_cast<double>(bins[recordBin])); });
  }
  bins[0] = 0;
}

void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, RecordSink sink) {
  assert(arrays.sumCounts.size() == arrays.binCounts.size() && !arrays.binCounts.empty());
  double* const sums = arrays.sumCounts.data();
  double* const bins = arrays.binCounts.data();
  const auto top = static_cast<std::int32_t>(arrays.binCounts.size()) - 1;
  fillCounts(sums, 1, top + 1, 1.0);
  fillCounts(bins, 1, top + 1, 0.0);
  bins[0] = 1.0;
  sums[0] = 1.0;

  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    const auto degeneracy = static_cast<double>(mode.degeneracy);
    if (binSize < 0 || top + 1 - binSize <= 0) continue;
    walkPass(
        binSize, top,
        [&](std::int32_t from, std::int32_t to) { updatePassSegment(sums, bins, from, to, binSize, degeneracy); },
        [&](std::int32_t recordBin) { sink.write(sink.context, recordBin, bins[recordBin]); });
  }
  bins[0] = 0.0;
}

}  // namespace vibcnt
