#include "engine/whole_count.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "grid/energy_grid.h"

namespace vibcnt {
namespace {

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

VIBCNT_WIDE_VECTORS void addPassSegmentWide(std::uint32_t* bins, std::int32_t from, std::int32_t to,
                                            std::int32_t binSize, std::uint32_t degeneracy) {
  addPassSegment(bins, from, to, binSize, degeneracy);
}
void addPassSegmentBaseline(std::uint32_t* bins, std::int32_t from, std::int32_t to, std::int32_t binSize,
                            std::uint32_t degeneracy) {
  addPassSegment(bins, from, to, binSize, degeneracy);
}

}  // namespace

void countWholeStates(std::span<const VibrationalMode> modes, std::span<std::uint32_t> binCounts, RecordSink sink,
                      VectorWidth width) {
  assert(!binCounts.empty());
  assert(stateCountBound(modes, static_cast<std::int32_t>(binCounts.size()) - 1) < (std::uint64_t{1} << 32));
  std::uint32_t* const bins = binCounts.data();
  const auto top = static_cast<std::int32_t>(binCounts.size()) - 1;
  const auto addPass = forWidth(width, addPassSegmentWide, addPassSegmentBaseline);
  // Every other bin is 0 already: no state but the ground state yet.
  bins[0] = 1;
  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    const auto degeneracy = static_cast<std::uint32_t>(mode.degeneracy);
    if (binSize < 0 || binSize > top) continue;
    walkPass(
        binSize, top, EnergyGrid::progressInterval,
        [&](std::int32_t from, std::int32_t to) { addPass(bins, from, to, binSize, degeneracy); },
        [&](std::int32_t recordBin) { sink.write(sink.context, recordBin, static_cast<double>(bins[recordBin])); });
  }
  bins[0] = 0;
}

}  // namespace vibcnt
