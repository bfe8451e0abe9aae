#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/mode_table.h"
#include "engine/pass_records.h"
#include "platform/vector_unit.h"

// The direct count in 32-bit whole numbers, for tables whose counts a bound
// proven ahead shows to stay below 2^32.
namespace vibcnt {

// An upper bound on every value that the count of `modes` on bins 0 to
// topBin can reach, in either array and after any pass: the weighted number
// of all states at or below the top. Counted on a coarse grid whose grain is
// the smallest bin size that takes part: a state's quanta, each rounded down
// to whole grains, keep it at or below the coarse top, so no state is lost
// and the coarse count is at least the fine one. Saturates at the largest
// value; a table with a bin size of 0 or a negative degeneracy has no such
// bound and gets the largest value too.
//   built-in table, top 5000 -> 1196418 (the count itself reaches 730272)
constexpr std::uint64_t stateCountBound(std::span<const VibrationalMode> modes, std::int32_t topBin) {
  constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();
  std::int32_t grain = topBin + 1;
  for (const VibrationalMode& mode : modes) {
    if (mode.frequency < 0 || mode.frequency > topBin) continue;  // skipped by the count
    if (mode.frequency == 0 || mode.degeneracy < 0) return unbounded;
    grain = std::min<std::int32_t>(grain, mode.frequency);
  }
  const std::int32_t coarseTop = topBin / grain;
  std::vector<std::uint64_t> coarse(static_cast<std::size_t>(coarseTop) + 1, 0);
  coarse[0] = 1;
  const auto saturatingSum = [](std::uint64_t a, std::uint64_t b) { return a > unbounded - b ? unbounded : a + b; };
  for (const VibrationalMode& mode : modes) {
    if (mode.frequency < 0 || mode.frequency > topBin) continue;
    const std::int32_t size = mode.frequency / grain;
    const auto weight = static_cast<std::uint64_t>(mode.degeneracy);
    for (std::int32_t j = size; j <= coarseTop; ++j) {
      const std::uint64_t below = coarse[static_cast<std::size_t>(j - size)];
      const std::uint64_t added = weight != 0 && below > unbounded / weight ? unbounded : below * weight;
      coarse[static_cast<std::size_t>(j)] = saturatingSum(coarse[static_cast<std::size_t>(j)], added);
    }
  }
  std::uint64_t total = 0;
  for (const std::uint64_t count : coarse) total = saturatingSum(total, count);
  return total;
}

// The count of countStates for a table whose every value is a whole number
// below 2^32, as stateCountBound shows: binCounts alone, in 32-bit integers,
// eight bins at a time where the processor has 256-bit vectors. The sums are
// the running total of binCounts (sumCounts[j] = 1 + binCounts[1..j]) and are
// left to be derived where they are needed. Sums and products of whole
// numbers below 2^32 are exact in either arithmetic, so binCounts and every
// record are those of countStates, bit for bit once widened to double.
// requires binCounts.size() >= 1, every entry 0 (as fresh static storage is),
//          and stateCountBound(modes, binCounts.size() - 1) < 2^32
void countWholeStates(std::span<const VibrationalMode> modes, std::span<std::uint32_t> binCounts, RecordSink sink,
                      VectorWidth width = processorVectorWidth());

// The same, its records handed to any callable as writeRecord(j, count).
template <class WriteRecord>
requires std::invocable<WriteRecord&, std::int32_t, double>
void countWholeStates(std::span<const VibrationalMode> modes, std::span<std::uint32_t> binCounts,
                      WriteRecord&& writeRecord) {
  std::decay_t<WriteRecord> callable(std::forward<WriteRecord>(writeRecord));
  countWholeStates(modes, binCounts, recordSinkFor(callable));
}

}  // namespace vibcnt
