#include "engine/direct_count.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/saturating_pass.h"
#include "grid/energy_grid.h"
#include "platform/vector_unit.h"

namespace vibcnt {
namespace {

// Four doubles, read and written over the double arrays they stand for; on a
// processor without 256-bit vectors the compiler splits each operation in two.
using Double4 = double __attribute__((vector_size(32), may_alias));

// Four bins of one array from `at`: here = below * weight + here, in the
// plain loop's order of operands. An aligned store keeps the vector within
// one cache line.
template <bool Aligned>
[[gnu::always_inline]] inline void updateFour(double* counts, std::int32_t at, std::int32_t binSize,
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

// Bins [j, to) of both arrays, four at a time, as far as whole vectors go;
// returns the first bin left over. bins + j is 32-byte aligned.
template <bool SumsAligned>
[[gnu::always_inline]] inline std::int32_t updateVectors(double* sums, double* bins, std::int32_t j, std::int32_t to,
                                                         std::int32_t binSize, double degeneracy) {
  const Double4 weight = {degeneracy, degeneracy, degeneracy, degeneracy};
  const auto updateBoth = [&](std::int32_t at) {
    updateFour<true>(bins, at, binSize, weight);
    updateFour<SumsAligned>(sums, at, binSize, weight);
  };
  // Four vectors a step while they last, written out so that they stay four
  // however the loop is compiled (optimised at link time, GCC unrolls none).
  for (; j + 16 <= to; j += 16) {
    updateBoth(j);
    updateBoth(j + 4);
    updateBoth(j + 8);
    updateBoth(j + 12);
  }
  for (; j + 4 <= to; j += 4) updateBoth(j);
  return j;
}

// One mode's update of bins [from, to) of both arrays, in ascending order:
//   bins[j] = bins[j - binSize] * degeneracy + bins[j], and the same for sums.
// Bins at least binSize apart do not depend on each other, so for a bin size
// of 4 and more the bins go four at a time, from the first whose address in
// binCounts is a multiple of 32 bytes: stores that split a cache line make a
// pass over arrays larger than the caches measurably slower. The arithmetic
// per bin is the same product and sum, so the results match a bin-by-bin
// loop bit for bit.
// requires 0 <= binSize <= from <= to <= size of both arrays
[[gnu::always_inline]] inline void updatePassSegment(double* sums, double* bins, std::int32_t from, std::int32_t to,
                                                     std::int32_t binSize, double degeneracy) {
  const auto updateOne = [&](std::int32_t j) {
    bins[j] = bins[j - binSize] * degeneracy + bins[j];
    sums[j] = sums[j - binSize] * degeneracy + sums[j];
  };
  std::int32_t j = from;
  if (binSize >= 4) {
    constexpr std::uintptr_t vectorBytes = sizeof(Double4);
    const auto ahead = static_cast<std::int32_t>(
        (vectorBytes - reinterpret_cast<std::uintptr_t>(bins + j) % vectorBytes) % vectorBytes / sizeof(double));
    for (const std::int32_t aligned = std::min(to, j + ahead); j < aligned; ++j) updateOne(j);
    const bool sumsAligned = reinterpret_cast<std::uintptr_t>(sums + j) % vectorBytes == 0;
    j = sumsAligned ? updateVectors<true>(sums, bins, j, to, binSize, degeneracy)
                    : updateVectors<false>(sums, bins, j, to, binSize, degeneracy);
  }
  for (; j < to; ++j) updateOne(j);
}

// Sets counts[from, to) to value.
[[gnu::always_inline]] inline void fillCounts(double* counts, std::int32_t from, std::int32_t to, double value) {
  std::int32_t j = from;
  const Double4 four = {value, value, value, value};
  for (; j + 4 <= to; j += 4) std::memcpy(counts + j, &four, sizeof four);
  for (; j < to; ++j) counts[j] = value;
}

// Eight 32-bit counts, read and written over the uint32_t arrays they stand for.
using UInt32x8 = std::uint32_t __attribute__((vector_size(32), may_alias));

// One mode's update of bins [from, to): bins[j] += bins[j - binSize] * degeneracy,
// in ascending order, in whole numbers that the caller has shown cannot
// overflow. Eight bins at a time for a bin size of 8 and more, so that the
// bins a vector reads lie before it and are final for the pass. The stores
// of the middle are aligned to 32 bytes (measurably faster); the first and
// the last vector of the segment overlap them, and take from their sums only
// the lanes that no other vector updates, so no bin is added twice.
// requires 0 <= binSize <= from <= to <= size of the array
[[gnu::always_inline]] inline void addPassSegment(std::uint32_t* bins, std::int32_t from, std::int32_t to,
                                                  std::int32_t binSize, std::uint32_t degeneracy) {
  constexpr std::int32_t lanes = 8;
  static_assert(sizeof(UInt32x8) == lanes * sizeof(std::uint32_t));
  if (binSize < lanes || to - from < lanes) {
    for (std::int32_t j = from; j < to; ++j) bins[j] += bins[j - binSize] * degeneracy;
    return;
  }
  const UInt32x8 weight = {degeneracy, degeneracy, degeneracy, degeneracy,
                           degeneracy, degeneracy, degeneracy, degeneracy};
  const bool plain = degeneracy == 1;
  // Updates lanes [first, end) of the eight bins from `at` and keeps the others.
  const auto updateLanes = [&](std::int32_t at, std::int32_t first, std::int32_t end) {
    constexpr UInt32x8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    UInt32x8 below, here;
    std::memcpy(&below, bins + at - binSize, sizeof below);
    std::memcpy(&here, bins + at, sizeof here);
    const UInt32x8 sum = here + (plain ? below : below * weight);
    const auto updated =
        reinterpret_cast<UInt32x8>(lane >= static_cast<std::uint32_t>(first) && lane < static_cast<std::uint32_t>(end));
    here = (sum & updated) | (here & ~updated);
    std::memcpy(bins + at, &here, sizeof here);
  };

  std::int32_t j = from;
  const auto misalignment = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(bins + from) % sizeof(UInt32x8) /
                                                      sizeof(std::uint32_t));
  if (misalignment != 0) {
    // The bins before the first aligned one, and none beyond.
    const std::int32_t aligned = from + lanes - misalignment;
    updateLanes(from, 0, aligned - from);
    j = aligned;
  }
  const auto addVector = [&](std::int32_t at) {
    UInt32x8 below;
    std::memcpy(&below, bins + at - binSize, sizeof below);
    *reinterpret_cast<UInt32x8*>(bins + at) += plain ? below : below * weight;
  };
  // Four vectors a step, written out, as for the doubles.
  for (; j + 4 * lanes <= to; j += 4 * lanes) {
    addVector(j);
    addVector(j + lanes);
    addVector(j + 2 * lanes);
    addVector(j + 3 * lanes);
  }
  for (; j + lanes <= to; j += lanes) addVector(j);
  // The last bins, in a vector that ends with the segment.
  if (j < to) updateLanes(to - lanes, j - (to - lanes), lanes);
}

// Sixteen 16-bit counts.
using UInt16x16 = std::uint16_t __attribute__((vector_size(32)));

// Whether any of counts[0, size) is 65535.
[[gnu::always_inline]] inline bool anySaturated(const std::uint16_t* counts, std::int32_t size) {
  constexpr std::int32_t lanes = 16;
  static_assert(sizeof(UInt16x16) == lanes * sizeof(std::uint16_t));
  UInt16x16 found = {};
  std::int32_t j = 0;
  for (; j + lanes <= size; j += lanes) {
    UInt16x16 sixteen;
    std::memcpy(&sixteen, counts + j, sizeof sixteen);
    found |= reinterpret_cast<UInt16x16>(sixteen == 0xFFFF);
  }
  bool any = false;
  for (std::int32_t lane = 0; lane < lanes; ++lane) any = any || found[lane] != 0;
  for (; j < size; ++j) any = any || counts[j] == 0xFFFF;
  return any;
}

// Each kernel compiled twice: for 256-bit vectors, taken where the
// processor has them, and for the baseline every x86-64 processor has.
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
VIBCNT_WIDE_VECTORS void addPassSegmentWide(std::uint32_t* bins, std::int32_t from, std::int32_t to,
                                            std::int32_t binSize, std::uint32_t degeneracy) {
  addPassSegment(bins, from, to, binSize, degeneracy);
}
void addPassSegmentBaseline(std::uint32_t* bins, std::int32_t from, std::int32_t to, std::int32_t binSize,
                            std::uint32_t degeneracy) {
  addPassSegment(bins, from, to, binSize, degeneracy);
}
VIBCNT_WIDE_VECTORS bool anySaturatedWide(const std::uint16_t* counts, std::int32_t size) {
  return anySaturated(counts, size);
}
bool anySaturatedBaseline(const std::uint16_t* counts, std::int32_t size) { return anySaturated(counts, size); }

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
  const auto addPass = hasWideVectorUnit() ? addPassSegmentWide : addPassSegmentBaseline;
  // Every other bin is 0 already: no state but the ground state yet.
  bins[0] = 1;
  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    const auto degeneracy = static_cast<std::uint32_t>(mode.degeneracy);
    if (binSize < 0 || binSize > top) continue;
    walkPass(
        binSize, top, [&](std::int32_t from, std::int32_t to) { addPass(bins, from, to, binSize, degeneracy); },
        [&](std::int32_t recordBin) { sink.write(sink.context, recordBin, static_cast<double>(bins[recordBin])); });
  }
  bins[0] = 0;
}

NarrowCountOutcome countNarrowStates(std::span<const VibrationalMode> modes, std::span<std::uint16_t> binCounts,
                                     RecordSink sink) {
  assert(!binCounts.empty());
  std::uint16_t* const bins = binCounts.data();
  const auto top = static_cast<std::int32_t>(binCounts.size()) - 1;
  for (const VibrationalMode& mode : modes) {
    const bool counted = mode.frequency >= 0 && mode.frequency <= top;
    if (counted && mode.degeneracy != 0 && mode.degeneracy != 1) return {false, 0};
  }
  const bool wideVectors = hasWideVectorUnit();
  const detail::SaturatingPass pass = detail::saturatingPassFor(wideVectors);
  // Every bin is 0 already. A page of fresh storage that is first read and
  // then written faults twice (the shared zero page, then a copy of its
  // own); a store of the 0 it holds to each page first makes that once.
  constexpr std::int32_t binsPerPage = 4096 / sizeof(std::uint16_t);
  for (std::int32_t j = 0; j <= top; j += binsPerPage) bins[j] = 0;
  bins[top] = 0;
  // No state but the ground state yet.
  bins[0] = 1;

  // Each record goes from the pass straight to the sink while its value is
  // below 65535, and the count ends at the first that is not.
  const detail::PassStops stops{sink.write, sink.context, EnergyGrid::progressInterval};
  std::int32_t recordsWritten = 0;
  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    if (binSize < 0 || binSize > top) continue;
    // A degeneracy of 0 adds nothing, but its pass writes its records all the same.
    const detail::PassEnd end =
        mode.degeneracy == 0 ? detail::passStopsOnly(bins, binSize, top, stops) : pass(bins, binSize, top, stops);
    recordsWritten += end.handedOn;
    if (!end.reachedTop) return {false, recordsWritten};
  }
  bins[0] = 0;
  // A value that saturated stays saturated: one look at the end finds it.
  const bool saturatedAnywhere = (wideVectors ? anySaturatedWide : anySaturatedBaseline)(bins, top + 1);
  return {!saturatedAnywhere, recordsWritten};
}

bool countNarrowStatesFirst(std::span<const VibrationalMode> modes, std::span<std::uint16_t> narrow,
                            std::span<std::uint32_t> wide, RecordSink sink) {
  const NarrowCountOutcome outcome = countNarrowStates(modes, narrow, sink);
  if (outcome.exact) return true;
  struct SkippingSink {
    RecordSink sink;
    std::int32_t alreadyWritten;
  } skipping{sink, outcome.recordsWritten};
  countWholeStates(modes, wide, [&skipping](std::int32_t binIndex, double count) {
    if (skipping.alreadyWritten > 0) {
      --skipping.alreadyWritten;
    } else {
      skipping.sink.write(skipping.sink.context, binIndex, count);
    }
  });
  return false;
}

void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, RecordSink sink) {
  assert(arrays.sumCounts.size() == arrays.binCounts.size() && !arrays.binCounts.empty());
  double* const sums = arrays.sumCounts.data();
  double* const bins = arrays.binCounts.data();
  const auto top = static_cast<std::int32_t>(arrays.binCounts.size()) - 1;
  const bool wideVectors = hasWideVectorUnit();
  const auto fill = wideVectors ? fillCountsWide : fillCountsBaseline;
  const auto updatePass = wideVectors ? updatePassSegmentWide : updatePassSegmentBaseline;
  fill(sums, 1, top + 1, 1.0);
  fill(bins, 1, top + 1, 0.0);
  bins[0] = 1.0;
  sums[0] = 1.0;

  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    const auto degeneracy = static_cast<double>(mode.degeneracy);
    if (binSize < 0 || top + 1 - binSize <= 0) continue;
    walkPass(
        binSize, top,
        [&](std::int32_t from, std::int32_t to) { updatePass(sums, bins, from, to, binSize, degeneracy); },
        [&](std::int32_t recordBin) { sink.write(sink.context, recordBin, bins[recordBin]); });
  }
  bins[0] = 0.0;
}

}  // namespace vibcnt
