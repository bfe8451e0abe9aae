#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "library/count/cell_count.h"
#include "library/count/memory_budget.h"
#include "library/models/cell_ladder.h"
#include "vibcnt/count.h"
#include "vibcnt/grid.h"

// The count of a molecule in the narrowest whole numbers that hold it: 32
// bits, then 64, then 128, each cell widened where it would reach its
// width's largest value, from that cell on and in the pass where it does,
// with the sums of states kept per block of cells; past 2^128 - 2 the
// cells go on in doubles from there.
namespace vibcnt::detail {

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
