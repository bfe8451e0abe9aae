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

namespace vibcnt {

// The two arrays a count fills, one entry per bin, both of the same length;
// the last entry is the top of the grid.
struct CountArrays {
  std::span<double> sumCounts;
  std::span<double> binCounts;
};

// Where a count's progress records go: called as write(context, j, count).
struct RecordSink {
  void (*write)(void* context, std::int32_t binIndex, double count);
  void* context;
};

// The Beyer-Swinehart direct count of the states of `modes` (frequency holding
// bin sizes) on the grid of `arrays`.
//
// Afterwards binCounts[j], j >= 1, is the number of states whose energy is
// exactly j bins, each weighted by the product of its modes' degeneracies to
// the power of their quanta; binCounts[0] is 0 (the ground state is taken
// out); sumCounts[j] is 1 plus binCounts[1..j], the ground state included.
//
// The modes are taken in order, each in one upward pass over bins f to top,
// so that bin j - f already holds this pass's value and every number of
// quanta is added, not only one. After both arrays are updated at a bin that
// is a multiple of EnergyGrid::progressInterval, the sink gets j and
// binCounts[j]. A mode whose bin size lies above the top bin, or is negative
// (no energy ladder on this grid), changes nothing and writes no record.
// Every bin's update is the product and sum of a plain bin-by-bin loop, so
// the results match one bit for bit.
//
// With modes of 1 and 2 bins on bins 0..4 the counts are 0 1 2 2 3 and the
// sums 1 2 4 6 9 (bin 0 held the ground state, 1, until the end).
//
// requires sumCounts.size() == binCounts.size() >= 1
void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, RecordSink sink);

// The number of progress records a pass of bin size f writes on bins 0 to
// topBin: one at each multiple of `interval` (EnergyGrid::progressInterval)
// from f up, none for a bin size above the top or below 0.
//   f 55, top 5000 -> 10; f 533 -> 9; f 5000 -> 1; f 0 -> 11
constexpr std::int32_t progressRecordsOfPass(std::int32_t binSize, std::int32_t topBin, std::int32_t interval) {
  if (binSize < 0 || binSize > topBin) return 0;
  return topBin / interval - (binSize + interval - 1) / interval + 1;
}

// A sink that hands each record to a callable as writeRecord(j, count); the
// callable must outlive the count.
template <class WriteRecord>
requires std::invocable<WriteRecord&, std::int32_t, double> RecordSink recordSinkFor(WriteRecord& writeRecord) {
  return {[](void* context, std::int32_t binIndex, double count) {
            (*static_cast<WriteRecord*>(context))(binIndex, count);
          },
          &writeRecord};
}

// The same, its records handed to any callable as writeRecord(j, count).
template <class WriteRecord>
requires std::invocable<WriteRecord&, std::int32_t, double>
void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, WriteRecord&& writeRecord) {
  std::decay_t<WriteRecord> callable(std::forward<WriteRecord>(writeRecord));
  countStates(modes, arrays, recordSinkFor(callable));
}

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
void countWholeStates(std::span<const VibrationalMode> modes, std::span<std::uint32_t> binCounts, RecordSink sink);

// How a count in 16-bit integers ended.
struct NarrowCountOutcome {
  // Every value stayed below 65535: the counts and every record are exact.
  bool exact;
  // The records handed to the sink, all of them when exact.
  std::int32_t recordsWritten;
};

// The whole-number count in 16-bit integers, sixteen bins to a 256-bit
// vector, for a table whose degeneracies are 0 or 1. Its sums saturate: one
// that would pass 65535 stays there, so every value is the smaller of its
// true value and 65535, and any value below 65535 is exact. The count stops
// at the first record whose value is 65535, without handing it on, and a bin
// that reaches 65535 at the end makes the outcome inexact too; a table with
// another degeneracy is not counted at all (no record). When exact, the bins
// and records are those of countWholeStates.
// requires binCounts.size() >= 1, every entry 0 (as fresh static storage is)
NarrowCountOutcome countNarrowStates(std::span<const VibrationalMode> modes, std::span<std::uint16_t> binCounts,
                                     RecordSink sink);

// The whole-number count in 16 bits where they hold it, in 32 otherwise:
// countNarrowStates into `narrow`, and when that is not exact,
// countWholeStates into `wide`, without handing on again the records the
// first count handed on. Returns whether the counts are in `narrow`.
// requires the preconditions of both counts, for `narrow` and for `wide`
bool countNarrowStatesFirst(std::span<const VibrationalMode> modes, std::span<std::uint16_t> narrow,
                            std::span<std::uint32_t> wide, RecordSink sink);

// The same, its records handed to any callable as writeRecord(j, count).
template <class WriteRecord>
requires std::invocable<WriteRecord&, std::int32_t, double>
void countWholeStates(std::span<const VibrationalMode> modes, std::span<std::uint32_t> binCounts,
                      WriteRecord&& writeRecord) {
  std::decay_t<WriteRecord> callable(std::forward<WriteRecord>(writeRecord));
  countWholeStates(modes, binCounts, recordSinkFor(callable));
}

}  // namespace vibcnt
