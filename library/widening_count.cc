#include "library/widening_count.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "kernel/cell_passes.h"
#include "kernel/vector_unit.h"

namespace vibcnt::detail {
namespace {

constexpr Count largestCount = ~Count{0};

// The direct count of `molecule` in cells of type Cell; none when a cell
// saturated and `wider` says a wider type is to be tried.
template <class Cell>
std::optional<CellBuffer<Cell>> countInCells(const MoleculeOnCells& molecule, std::size_t size, bool wider) {
  const kernel::CellPasses<Cell> passes = kernel::cellPasses<Cell>(kernel::processorVectorWidth());
  CellBuffer<Cell> cells(size);
  // A grid of no cells holds no state, not even the ground state's.
  if (size == 0) return cells;
  CellBuffer<Cell> before;
  cells[0] = Cell{1};
  const auto cellCount = static_cast<std::ptrdiff_t>(size);
  for (const CellLadder& ladder : molecule.ladders) {
    for (std::int64_t copy = 0; copy < ladder.copies; ++copy) {
      bool passed = false;
      if (ladder.harmonic) {
        passed = passes.harmonicPass(cells.data(), cellCount, ladder.quantum);
      } else {
        if (before.size() == 0) before = CellBuffer<Cell>(size);
        std::copy(cells.data(), cells.data() + size, before.data());
        const auto zeros = static_cast<std::uint64_t>(std::count(ladder.levels.begin(), ladder.levels.end(), 0));
        if (zeros > 0) passed = passes.scalePass(cells.data(), cellCount, zeros + 1);
        for (const std::int64_t level : ladder.levels) {
          if (level > 0) passed = passes.levelPass(cells.data(), before.data(), cellCount, level) || passed;
        }
      }
      if (passed && wider) return std::nullopt;
    }
  }
  return cells;
}

// The total of `length` cells, at most sumBlock of them: exact in 64 bits
// for 32-bit cells, in 128 for 64-bit ones; 128-bit ones saturate.
template <class Cell>
Count blockTotal(const Cell* cells, std::size_t length) {
  if constexpr (sizeof(Cell) == 4) {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < length; ++i) total += cells[i];
    return total;
  } else {
    Count total = 0;
    for (std::size_t i = 0; i < length; ++i) {
      total = total > largestCount - cells[i] ? largestCount : total + cells[i];
    }
    return total;
  }
}

// The sums at the start of every block, and the first cell whose sum is
// past the exact range: a 128-bit cell that saturated holds all ones, and
// so does a sum that would pass 2^128 - 1.
template <class Cell>
void finishSums(CellCount& count, CellBuffer<Cell> cells) {
  const std::size_t size = cells.size();
  count.blockSums.assign(size / sumBlock + 1, largestCount);
  count.exactCells = size;
  Count sum = 0;
  for (std::size_t start = 0; start < size; start += sumBlock) {
    count.blockSums[start / sumBlock] = sum;
    const std::size_t length = std::min(sumBlock, size - start);
    const Count block = blockTotal(cells.data() + start, length);
    if (block == largestCount || sum >= largestCount - block) {
      for (std::size_t j = start; j < start + length; ++j) {
        const auto here = static_cast<Count>(cells[j]);
        if (here == largestCount || sum >= largestCount - here) {
          count.exactCells = j;
          break;
        }
        sum += here;
      }
      break;
    }
    sum += block;
  }
  count.states = std::move(cells);
}

}  // namespace

// Counts in 32 bits, then 64, then 128, each tried only where the one
// before saturated; past 128 bits a count over doubles gives the rest.
CellCount countMolecule(const MoleculeOnCells& molecule, std::size_t size, const MemoryBudget& budget,
                        std::size_t countsHeld, bool ladders) {
  // The plan in 64ths of a byte a cell: the states and block sums of every
  // count kept, and the copy a ladder adds from.
  const auto plan = [&](Count width) {
    const Count blockSumBytes = Count{16} * 64 / sumBlock;
    return countsHeld * (width * 64 + blockSumBytes) + (ladders ? width * 64 : 0);
  };
  CellCount count;
  budget.check(plan(4));
  if (auto cells = countInCells<std::uint32_t>(molecule, size, true)) {
    finishSums(count, std::move(*cells));
    return count;
  }
  budget.check(plan(8));
  if (auto cells = countInCells<std::uint64_t>(molecule, size, true)) {
    finishSums(count, std::move(*cells));
    return count;
  }
  budget.check(plan(16));
  finishSums(count, std::move(*countInCells<Count>(molecule, size, false)));
  if (count.exactCells < size) {
    budget.check(plan(16) + Count{countsHeld} * 16 * 64);
    count.roughStates = std::move(*countInCells<double>(molecule, size, false));
    count.roughSums.resize(size);
    double sum = 0;
    for (std::size_t j = 0; j < size; ++j) count.roughSums[j] = sum += count.roughStates[j];
  }
  return count;
}

}  // namespace vibcnt::detail
