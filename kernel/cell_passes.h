#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/vector_unit.h"

// The passes of a direct count over an array of cells, for each type of
// cell: 16-, 32-, 64- and 128-bit whole numbers, which saturate, and doubles.
namespace vibcnt::kernel {

// The widest whole-number cell: exact to 2^128 - 1.
__extension__ typedef unsigned __int128 Cell128;

// The passes over an array `cells` of `size` cells. Each returns whether a
// cell saturated: a whole-number cell that would pass its type's largest
// value holds that value from then on (and so does every cell that adds it),
// so that a cell below it is exact. Doubles never saturate.
template <class Cell>
struct CellPasses {
  // One harmonic oscillator: cells[j] += cells[j - quantum] for j = quantum
  // ... size - 1 in ascending order, every number of quanta at once.
  //   cells 1 0 0 0 0, quantum 2 -> 1 0 1 0 1
  // requires 1 <= quantum
  bool (*harmonicPass)(Cell* cells, std::ptrdiff_t size, std::ptrdiff_t quantum);
  // One level of a ladder: cells[j] += before[j - level] for j >= level,
  // `before` the cells as they were before the ladder.
  // requires 1 <= level, before and cells apart
  bool (*levelPass)(Cell* cells, const Cell* before, std::ptrdiff_t size, std::ptrdiff_t level);
  // cells[j] *= factor: the levels of a ladder that lie in cell 0.
  bool (*scalePass)(Cell* cells, std::ptrdiff_t size, std::uint64_t factor);
  // A level that holds `weight` states: cells[j] += weight * before[j - level]
  // for j >= level, saturating as the adds do. A whole-number weight that
  // is the type's largest value stands for that or more, so that the
  // product saturates wherever before[j - level] is not 0.
  //   before 1 1 0, level 1, weight 3 -> cells 1 4 3 (from 1 1 0)
  // requires 1 <= level, before and cells apart
  bool (*weightedLevelPass)(Cell* cells, const Cell* before, std::ptrdiff_t size, std::ptrdiff_t level, Cell weight);
};

// The passes compiled for `width`, which the processor must have.
template <class Cell>
CellPasses<Cell> cellPasses(VectorWidth width);

extern template CellPasses<std::uint32_t> cellPasses(VectorWidth);
extern template CellPasses<std::uint64_t> cellPasses(VectorWidth);
extern template CellPasses<Cell128> cellPasses(VectorWidth);
extern template CellPasses<double> cellPasses(VectorWidth);

// Whether any of cells[0, size) holds 65535, the value a saturated 16-bit
// cell keeps; compiled for `width`.
using SaturationCheck = bool (*)(const std::uint16_t* cells, std::ptrdiff_t size);
SaturationCheck saturationCheckFor(VectorWidth width);

// The total of cells[from, to) of 16-bit cells, sixteen at a time, added in
// lanes of 32 bits; compiled for `width`.
//   cells 1 2 3 65535, from 0, to 4 -> 65541
// requires the total below 2^32, as every partial total then is
using CellTotal = std::uint32_t (*)(const std::uint16_t* cells, std::size_t from, std::size_t to);
CellTotal cellTotalFor(VectorWidth width);

}  // namespace vibcnt::kernel
