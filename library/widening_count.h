#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "library/cell_buffer.h"
#include "library/cell_ladder.h"
#include "library/memory_budget.h"
#include "vibcnt/count.h"
#include "vibcnt/grid.h"

// The count of a molecule in the narrowest whole numbers that hold it: 32
// bits, then 64, then 128, each cell widened where it would reach its
// width's largest value, from that cell on and in the pass where it does,
// with the sums of states kept per block of cells; past 2^128 - 2 the
// cells go on in doubles from there.
namespace vibcnt::detail {

// Sums are kept for every block of cells and added up within a block when
// asked: a 128-bit sum per cell would take four times the memory of the
// counts themselves.
inline constexpr std::size_t sumBlock = 64;

// One count of the molecule. Each cell's states are in the narrowest width
// that held them, and the widths grow with the cell: 32 bits below from64,
// 64 from there below from128, 128 from there below exactStatesCells, and
// doubles from there on. The widths share two arrays: `words` holds cell
// j's 32 bits at its word j and a wider cell's low half at its words 2j and
// 2j + 1 (bytes 4j and 8j: the cells below an edge and those above it never
// meet); `upper` holds a 128-bit cell's high half, or a double's bits. A
// count that never passes 32 bits has words for its cells alone. The sums
// at the start of every block, and past their exact range a running sum in
// doubles.
struct CellCount {
  CellBuffer<std::uint32_t> words;
  CellBuffer<std::uint64_t> upper;
  std::size_t from64 = 0;
  std::size_t from128 = 0;
  std::vector<Count> blockSums;      // blockSums[k]: cells 0 ... sumBlock * k - 1, saturated
  std::size_t exactCells = 0;        // the sums are exact below this cell
  std::size_t exactStatesCells = 0;  // the states, below this one: at exactCells or beyond
  std::vector<double> roughSums;     // from exactCells on

  // The arrays of each width, as the passes take them. (Read and written
  // through memcpy here, where one function may see one byte in two
  // widths.)
  std::uint32_t* narrowCells() { return words.data(); }
  std::uint64_t* lowCells() { return reinterpret_cast<std::uint64_t*>(words.data()); }
  std::uint64_t* highCells() { return upper.data(); }
  // The doubles' cells are never those of a high half: the bytes are one
  // type's or the other's, by the cell's width.
  // cppcheck-suppress invalidPointerCast
  double* roughCells() { return reinterpret_cast<double*>(upper.data()); }

  std::uint64_t lowAt(std::size_t j) const { return wordsAt<std::uint64_t>(words.data(), j); }
  std::uint64_t highAt(std::size_t j) const { return upper[j]; }
  Count wideAt(std::size_t j) const { return Count{highAt(j)} << 64 | lowAt(j); }

  // requires j >= exactStatesCells
  double roughStatesAt(std::size_t j) const { return wordsAt<double>(upper.data(), j); }
  void setRoughStates(std::size_t j, double states) {
    std::memcpy(reinterpret_cast<unsigned char*>(upper.data()) + j * sizeof states, &states, sizeof states);
  }

  // requires j < exactStatesCells
  Count exactStatesAt(std::size_t j) const {
    if (j < from64) return words[j];
    if (j < from128) return lowAt(j);
    return wideAt(j);
  }

  // requires j < exactCells
  Count exactSumAt(std::size_t j) const {
    Count sum = blockSums[j / sumBlock];
    for (std::size_t i = j / sumBlock * sumBlock; i <= j; ++i) sum += exactStatesAt(i);
    return sum;
  }

  // visit(begin, end, at) for each run of cells of one width below `to`,
  // at(j) a cell's states in that width's own type.
  template <class Visit>
  void forEachRun(std::size_t to, Visit visit) const {
    const std::size_t to64 = std::min(to, from64);
    const std::size_t to128 = std::min(to, std::max(from128, to64));
    visit(std::size_t{0}, to64, [&](std::size_t j) { return words[j]; });
    visit(to64, to128, [&](std::size_t j) { return lowAt(j); });
    visit(to128, to, [&](std::size_t j) { return wideAt(j); });
  }

  template <class Value, class Word>
  static Value wordsAt(const Word* array, std::size_t j) {
    Value value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(array) + j * sizeof value, sizeof value);
    return value;
  }
};

// Whether the d copies of a harmonic ladder are counted as one ladder of
// weighted levels (the n-th holds C(n + d - 1, d - 1) states): where it has
// fewer levels on `size` cells than copies.
//   quantum 1000, 2147483647 copies, 30001 cells -> true (30 levels)
//   quantum 10, 3 copies, 30001 cells -> false
bool asOneLadder(const CellLadder& ladder, std::size_t size);

// Whether counting `ladder` takes a copy of the cells to add from.
bool needsCopy(const CellLadder& ladder, std::size_t size);

// Whether `ladder` is added to the count by an exact convolution rather
// than its passes, under `method`: never a harmonic ladder; under
// automatic, where its passes would cost more than the transform's work.
bool byTransform(const CellLadder& ladder, std::size_t size, LadderMethod method);

// The cell updates of one count of `molecule` on `size` cells, as the
// count makes its passes: a pass over the cells is one update a cell, a
// convolution the updates its transforms are worth. Saturates at 2^128 - 1.
Count workOf(const MoleculeOnCells& molecule, std::size_t size, LadderMethod method = LadderMethod::automatic);

// Throws Error (its field "maxWork") for a count of `work` cell updates
// past `most`.
void checkWork(Count work, std::uint64_t most);

// What a count is to take, decided before it starts: its grid's cells,
// the counts held at once (the bracket's, each checked against the budget
// before each width is taken), whether a ladder needs a copy of the cells
// to add from, how ladders of levels are added, the most work its passes
// may take where a transform gives way to them, and the hook asked between
// passes (at least every 2^24 cell updates; true ends the count with
// Cancelled).
struct CountPlan {
  std::size_t cells = 0;
  std::size_t countsHeld = 1;
  bool withCopy = false;
  LadderMethod method = LadderMethod::automatic;
  std::uint64_t maxWork = ~std::uint64_t{0};
  std::function<bool()> cancelled;
};

// The count of `molecule` under `plan`. Ladders that byTransform picks are
// convolved exactly once the rest is counted, where the count stays within
// 128 bits; otherwise they are passes too, checked against the plan's
// maxWork first, since the estimate took them for a transform.
CellCount countMolecule(const MoleculeOnCells& molecule, const CountPlan& plan, const MemoryBudget& budget);

}  // namespace vibcnt::detail
