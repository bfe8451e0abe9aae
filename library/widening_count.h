#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "library/cell_buffer.h"
#include "library/cell_ladder.h"
#include "library/memory_budget.h"
#include "vibcnt/state_count.h"

// The count of a molecule in the narrowest whole numbers that hold it: 32
// bits, then 64, then 128, each tried only where the one before saturated,
// with the sums of states kept per block of cells; past 2^128 - 1 a count
// over doubles for the cells from there on.
namespace vibcnt::detail {

// Sums are kept for every block of cells and added up within a block when
// asked: a 128-bit sum per cell would take four times the memory of the
// counts themselves.
inline constexpr std::size_t sumBlock = 64;

// One count of the molecule: the states of each cell in the narrowest
// width that held them, the sums at the start of every block, and, where
// the sums pass 128 bits, a count over doubles for the cells from there on.
struct CellCount {
  std::variant<CellBuffer<std::uint32_t>, CellBuffer<std::uint64_t>, CellBuffer<Count>> states;
  std::vector<Count> blockSums;      // blockSums[k]: cells 0 ... sumBlock * k - 1, saturated
  std::size_t exactCells = 0;        // the sums are exact below this cell
  std::size_t exactStatesCells = 0;  // the states, below this one: at exactCells or beyond
  CellBuffer<double> roughStates;
  std::vector<double> roughSums;

  Count exactStatesAt(std::size_t j) const {
    return std::visit([&](const auto& cells) { return static_cast<Count>(cells[j]); }, states);
  }

  // requires j < exactCells
  Count exactSumAt(std::size_t j) const {
    return std::visit(
        [&](const auto& cells) {
          Count sum = blockSums[j / sumBlock];
          for (std::size_t i = j / sumBlock * sumBlock; i <= j; ++i) sum += cells[i];
          return sum;
        },
        states);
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

// Throws Error (the grid's max-work) for a count of `work` cell updates
// past `most`.
void checkWork(Count work, std::uint64_t most);

// The count of `molecule` on `size` cells. The plan checked against
// `budget` before each width is tried holds `countsHeld` such counts (the
// bracket's), and the copy a ladder adds from where `ladders` says there is
// one. `cancelled`, where not empty, is asked between passes at least every
// 2^24 cell updates; true ends the count with Cancelled. Ladders that
// byTransform picks are convolved exactly once the rest is counted, where
// the count stays within 128 bits; otherwise they are passes too, checked
// against `maxWork` first, since the estimate took them for a transform.
CellCount countMolecule(const MoleculeOnCells& molecule, std::size_t size, const MemoryBudget& budget,
                        std::size_t countsHeld, bool ladders, const std::function<bool()>& cancelled,
                        LadderMethod method = LadderMethod::automatic, std::uint64_t maxWork = ~std::uint64_t{0});

}  // namespace vibcnt::detail
