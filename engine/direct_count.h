#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/mode_table.h"

// The two arrays a count fills, one entry per bin, both of the same length;
// the last entry is the top of the grid.
struct CountArrays {
  std::span<double> sumCounts;
  std::span<double> binCounts;
};

// A progress record is due at every bin index that is a multiple of this.
inline constexpr std::int32_t progressInterval = 500;

// One mode's update of bins [from, to) of both arrays, in ascending order:
//   bins[j] = bins[j - f] * g + bins[j], and the same for sums.
// Bins at least f apart do not depend on each other, so for f of 4 and more
// the bins go four at a time; the arithmetic per bin is the same product and
// sum, so the results match a bin-by-bin loop bit for bit.
// requires f <= from <= to <= size of both arrays and f >= 0
void updatePassSegment(double* sums, double* bins, std::int32_t from, std::int32_t to, std::int32_t f, double g);

// Sets counts[from, to) to value.
void fillCounts(double* counts, std::int32_t from, std::int32_t to, double value);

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
// is a multiple of progressInterval, writeRecord(j, binCounts[j]) is called.
// A mode whose bin size lies above the top bin, or is negative (no energy
// ladder on this grid), changes nothing and writes no record.
//
// With modes of 1 and 2 bins on bins 0..4 the counts are 0 1 2 2 3 and the
// sums 1 2 4 6 9 (bin 0 held the ground state, 1, until the end).
//
// requires sumCounts.size() == binCounts.size() >= 1
template <class RecordSink>
void countStates(std::span<const VibrationalMode> modes, CountArrays arrays, RecordSink&& writeRecord) {
  assert(arrays.sumCounts.size() == arrays.binCounts.size() && !arrays.binCounts.empty());
  double* const sums = arrays.sumCounts.data();
  double* const bins = arrays.binCounts.data();
  const auto top = static_cast<std::int32_t>(arrays.binCounts.size()) - 1;

  fillCounts(sums, 1, top + 1, 1.0);
  fillCounts(bins, 1, top + 1, 0.0);
  bins[0] = 1.0;
  sums[0] = 1.0;

  for (const VibrationalMode& mode : modes) {
    const std::int32_t f = mode.frequency;
    const auto g = static_cast<double>(mode.degeneracy);
    if (f < 0 || top + 1 - f <= 0) continue;
    // The pass runs from one record bin to the next, so no bin needs a
    // remainder test: the record goes out once its bin is updated and before
    // the bin after it is touched.
    for (std::int32_t j = f; j <= top;) {
      const std::int32_t recordBin = (j + progressInterval - 1) / progressInterval * progressInterval;
      const bool recordDue = recordBin <= top;
      const std::int32_t last = recordDue ? recordBin : top;
      updatePassSegment(sums, bins, j, last + 1, f, g);
      if (recordDue) writeRecord(recordBin, bins[recordBin]);
      j = last + 1;
    }
  }
  bins[0] = 0.0;
}

// The count of the run: the converted built-in table on the energy grid, its
// records written to the console as it goes. A phase of the run, called once,
// after the mode and start-energy conversions.
void countStates();
