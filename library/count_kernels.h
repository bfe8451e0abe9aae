#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/vector_unit.h"
#include "vibcnt/state_count.h"

// The passes of the library's direct count, for each width of cell: 32-,
// 64- and 128-bit whole numbers, which saturate, and doubles.
namespace vibcnt::detail {

// The passes over an array `cells` of `size` cells. Each returns whether a
// cell saturated: a whole-number cell that would pass its type's largest
// value holds that value from then on (and so does every cell that adds it),
// so that a cell below it is exact. Doubles never saturate.
template <class Cell>
struct CountKernels {
  // One harmonic oscillator: cells[j] += cells[j - quantum] for j = quantum
  // ... size - 1 in ascending order, every number of quanta at once.
  // requires 1 <= quantum
  bool (*harmonicPass)(Cell* cells, std::ptrdiff_t size, std::ptrdiff_t quantum);
  // One level of a ladder: cells[j] += before[j - level] for j >= level,
  // `before` the cells as they were before the ladder.
  // requires 1 <= level, before and cells apart
  bool (*levelPass)(Cell* cells, const Cell* before, std::ptrdiff_t size, std::ptrdiff_t level);
  // cells[j] *= factor: the levels of a ladder that lie in cell 0.
  bool (*scalePass)(Cell* cells, std::ptrdiff_t size, std::uint64_t factor);
};

// The passes compiled for `width`, which the processor must have.
template <class Cell>
CountKernels<Cell> countKernels(VectorWidth width);

extern template CountKernels<std::uint32_t> countKernels(VectorWidth);
extern template CountKernels<std::uint64_t> countKernels(VectorWidth);
extern template CountKernels<Count> countKernels(VectorWidth);
extern template CountKernels<double> countKernels(VectorWidth);

}  // namespace vibcnt::detail
