#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/vector_unit.h"

// The passes of a direct count over an array of cells whose width grows
// with the count: 32-, 64- and 128-bit whole numbers, each used until a
// cell would reach its largest value, and doubles past 2^128.
namespace vibcnt::kernel {

// The widest whole-number cell: exact to 2^128 - 2.
__extension__ typedef unsigned __int128 Cell128;

// 128-bit cells as two arrays of 64-bit halves, so that a vector holds the
// same half of four cells and adds them as 64-bit cells are added, with the
// carry from the low halves into the high ones.
struct SplitCells {
  std::uint64_t* low;
  std::uint64_t* high;
};

// The array a cell of each type is held in: 128-bit cells are split.
template <class Cell>
struct ArrayOfCells {
  using type = Cell*;
};
template <>
struct ArrayOfCells<Cell128> {
  using type = SplitCells;
};
template <class Cell>
using CellArray = typename ArrayOfCells<Cell>::type;

// The passes into cells of type To from cells of type From, the same width
// or a narrower one. Each adds into cells [first, end) in ascending order
// and stops before the first cell whose value would pass its width (32 or
// 64 bits), or reach 2^128 - 1 (which stands for that or more): it returns
// that cell, with the cells before it updated and it and those after it
// untouched, or `end` where none would. The count then widens the cells
// from there and goes on with them. Doubles never stop.
// `from` is read only, and may be `cells` itself (the cell then reads one
// this pass has already updated).
template <class To, class From>
struct WideningPass {
  // cells[j] += from[j - distance].
  //   cells 1 0 0 0 0, from = cells, first 2, distance 2 -> 1 0 1 0 1
  //   32-bit cells 1 4294967290 6, from = cells, first 1, distance 1 -> stops at 2: 1 4294967291 6
  // requires 1 <= distance <= first
  std::ptrdiff_t (*add)(CellArray<To> cells, CellArray<From> from, std::ptrdiff_t first, std::ptrdiff_t end,
                        std::ptrdiff_t distance);
  // cells[j] += weight * from[j - distance]. A whole-number weight of To's
  // largest value stands for that or more: it stops at any cell that would
  // add it to states.
  //   cells 1 1 0, from 1 1 0, first 1, distance 1, weight 3 -> 1 4 3
  // requires 1 <= distance <= first, weight >= 1
  std::ptrdiff_t (*addWeighted)(CellArray<To> cells, CellArray<From> from, std::ptrdiff_t first, std::ptrdiff_t end,
                                std::ptrdiff_t distance, To weight);
};

// The passes compiled for `width`, which the processor must have.
template <class To, class From>
WideningPass<To, From> wideningPass(VectorWidth width);

extern template WideningPass<std::uint32_t, std::uint32_t> wideningPass(VectorWidth);
extern template WideningPass<std::uint64_t, std::uint32_t> wideningPass(VectorWidth);
extern template WideningPass<std::uint64_t, std::uint64_t> wideningPass(VectorWidth);
extern template WideningPass<Cell128, std::uint32_t> wideningPass(VectorWidth);
extern template WideningPass<Cell128, std::uint64_t> wideningPass(VectorWidth);
extern template WideningPass<Cell128, Cell128> wideningPass(VectorWidth);
extern template WideningPass<double, std::uint32_t> wideningPass(VectorWidth);
extern template WideningPass<double, std::uint64_t> wideningPass(VectorWidth);
extern template WideningPass<double, Cell128> wideningPass(VectorWidth);
extern template WideningPass<double, double> wideningPass(VectorWidth);

// cells[j] *= factor for j in [first, end), stopping as the passes do: the
// levels of a ladder that lie in cell 0.
template <class Cell>
std::ptrdiff_t scaleCells(CellArray<Cell> cells, std::ptrdiff_t first, std::ptrdiff_t end, std::uint64_t factor);

extern template std::ptrdiff_t scaleCells<std::uint32_t>(CellArray<std::uint32_t>, std::ptrdiff_t, std::ptrdiff_t,
                                                         std::uint64_t);
extern template std::ptrdiff_t scaleCells<std::uint64_t>(CellArray<std::uint64_t>, std::ptrdiff_t, std::ptrdiff_t,
                                                         std::uint64_t);
extern template std::ptrdiff_t scaleCells<Cell128>(CellArray<Cell128>, std::ptrdiff_t, std::ptrdiff_t, std::uint64_t);
extern template std::ptrdiff_t scaleCells<double>(CellArray<double>, std::ptrdiff_t, std::ptrdiff_t, std::uint64_t);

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
