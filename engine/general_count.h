#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/mode_table.h"
#include "engine/pass_records.h"
#include "platform/vector_unit.h"

// The direct count over doubles, for any table: every degeneracy, every bin
// size, sums and counts side by side.
namespace vibcnt {

// The two arrays a count fills, one entry per bin, both of the same length;
// the last entry is the top of the grid.
struct CountArrays {
  std::span<double> sumCounts;
  std::span<double> binCounts;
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
// The kernels are those for `width`, which the processor must have.
void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, RecordSink sink,
                 VectorWidth width = processorVectorWidth());

// The same, its records handed to any callable as writeRecord(j, count).
template <class WriteRecord>
requires std::invocable<WriteRecord&, std::int32_t, double>
void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, WriteRecord&& writeRecord) {
  std::decay_t<WriteRecord> callable(std::forward<WriteRecord>(writeRecord));
  countStates(modes, arrays, recordSinkFor(callable));
}

}  // namespace vibcnt
