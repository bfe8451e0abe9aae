#include "library/widening_count.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "kernel/cell_passes.h"
#include "kernel/vector_unit.h"
#include "library/cancel_check.h"
#include "library/exact_convolution.h"

namespace vibcnt::detail {
namespace {

constexpr Count largestCount = ~Count{0};

// The number of d-combinations with repetition of n things' levels:
// C(n + d - 1, n), from C(n + d - 2, n - 1) = w as w * (n + d - 1) / n,
// which is whole; saturated at 2^128 - 1 (which stands for that or more).
Count nextMultisetWeight(Count w, std::int64_t n, std::int64_t d) {
  if (w == largestCount) return largestCount;
  const auto m = static_cast<Count>(n + d - 1);
  const auto by = static_cast<Count>(n);
  // w * m / n = (w / n) * m + (w % n) * m / n, each part exact; the first
  // is the one that can pass 128 bits.
  const Count whole = w / by;
  const Count part = w % by * m / by;
  if (whole != 0 && m > (largestCount - part) / whole) return largestCount;
  return whole * m + part;
}

// A number of states as a cell of type Cell holds it: exactly, or the
// largest value, which saturates whatever it is added to and so stands
// for that or more; a double as near as it has.
template <class Cell>
Cell cellWeight(Count states) {
  if constexpr (std::is_floating_point_v<Cell>) {
    return static_cast<Cell>(states);
  } else {
    constexpr Cell largest = ~Cell{0};
    return states >= static_cast<Count>(largest) ? largest : static_cast<Cell>(states);
  }
}

// The n-th level's weight C(n + d - 1, n) as a cell of type Cell holds it:
// for whole numbers the exact weight, or the largest value for one it
// cannot hold, which then stands for that or more; for doubles the
// weight's own recurrence in doubles, which go on past 2^128.
template <class Cell>
class LadderWeights {
 public:
  explicit LadderWeights(std::int64_t copies) : copies_(copies) {}
  Cell next() {
    ++n_;
    if constexpr (std::is_floating_point_v<Cell>) {
      rough_ = rough_ * static_cast<double>(n_ + copies_ - 1) / static_cast<double>(n_);
      return rough_;
    } else {
      exact_ = nextMultisetWeight(exact_, n_, copies_);
      return cellWeight<Cell>(exact_);
    }
  }

 private:
  std::int64_t copies_;
  std::int64_t n_ = 0;
  Count exact_ = 1;
  double rough_ = 1;
};

// cell += weight, held at the type's largest where it passes it (true
// then); a double takes it rounded.
template <class Cell>
bool addSaturating(Cell& cell, Count weight) {
  if constexpr (std::is_floating_point_v<Cell>) {
    cell += static_cast<Cell>(weight);
    return false;
  } else {
    const Count most = static_cast<Count>(std::numeric_limits<Cell>::max());
    const Count sum = static_cast<Count>(cell) + weight;
    if (weight > most || sum > most || sum < weight) {
      cell = std::numeric_limits<Cell>::max();
      return true;
    }
    cell = static_cast<Cell>(sum);
    return false;
  }
}

// The direct count of `molecule` in cells of type Cell; none when a cell
// saturated and `wider` says a wider type is to be tried.
template <class Cell>
std::optional<CellBuffer<Cell>> countInCells(const MoleculeOnCells& molecule, std::size_t size, bool wider,
                                             const std::function<bool()>& cancelled) {
  const kernel::CellPasses<Cell> passes = kernel::cellPasses<Cell>(kernel::processorVectorWidth());
  CellBuffer<Cell> cells(size);
  // A grid of no cells holds no state, not even the ground state's.
  if (size == 0) return cells;
  CellBuffer<Cell> before;
  const auto takeCopy = [&] {
    if (before.size() == 0) before = CellBuffer<Cell>(size);
    std::copy(cells.data(), cells.data() + size, before.data());
  };
  CancelCheck check(cancelled);
  cells[0] = Cell{1};
  const auto cellCount = static_cast<std::ptrdiff_t>(size);
  // A first ladder of levels, one copy, meets only the ground state: its
  // product with it is its histogram, made in a pass over its levels where
  // a pass a cell would cross the whole array.
  std::size_t first = 0;
  if (const CellLadder* ladder = molecule.ladders.empty() ? nullptr : &molecule.ladders.front();
      ladder != nullptr && !ladder->harmonic && ladder->copies == 1) {
    bool passed = false;
    for (std::size_t k = 0; k < ladder->levels.size(); ++k) {
      const std::int64_t level = ladder->levels[k];
      if (level < 0 || level >= cellCount) continue;
      const Count weight = ladder->weights.empty() ? 1 : ladder->weights[k];
      passed = addSaturating(cells[static_cast<std::size_t>(level)], weight) || passed;
    }
    check.after(ladder->levels.size());
    if (passed && wider) return std::nullopt;
    first = 1;
  }
  for (std::size_t index = first; index < molecule.ladders.size(); ++index) {
    const CellLadder& ladder = molecule.ladders[index];
    if (ladder.harmonic && asOneLadder(ladder, size)) {
      // The d copies at once: their n quanta in all fall on the same cell
      // n * quantum in C(n + d - 1, d - 1) ways.
      takeCopy();
      bool passed = false;
      LadderWeights<Cell> weights(ladder.copies);
      for (std::int64_t n = 1; n * ladder.quantum < cellCount; ++n) {
        passed = passes.weightedLevelPass(cells.data(), before.data(), cellCount, n * ladder.quantum, weights.next()) ||
                 passed;
        check.after(size);
      }
      if (passed && wider) return std::nullopt;
      continue;
    }
    for (std::int64_t copy = 0; copy < ladder.copies; ++copy) {
      bool passed = false;
      if (ladder.harmonic) {
        passed = passes.harmonicPass(cells.data(), cellCount, ladder.quantum);
        check.after(size);
      } else {
        takeCopy();
        // The levels that share a cell are one pass, of their number's
        // weight: the passes are at most the occupied cells.
        const std::vector<std::int64_t>& levels = ladder.levels;
        for (std::size_t k = 0; k < levels.size();) {
          const std::int64_t level = levels[k];
          // The states of the levels on this cell, saturated.
          Count states = 0;
          for (; k < levels.size() && levels[k] == level; ++k) {
            const Count weight = ladder.weights.empty() ? 1 : ladder.weights[k];
            states = states > largestCount - weight ? largestCount : states + weight;
          }
          if (level == 0) {
            const std::uint64_t most = ~std::uint64_t{0};
            passed = passes.scalePass(cells.data(), cellCount,
                                      states >= most ? most : static_cast<std::uint64_t>(states) + 1) ||
                     passed;
          } else if (states == 1) {
            passed = passes.levelPass(cells.data(), before.data(), cellCount, level) || passed;
          } else {
            passed =
                passes.weightedLevelPass(cells.data(), before.data(), cellCount, level, cellWeight<Cell>(states)) ||
                passed;
          }
          check.after(size);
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
  // A cell's states are exact while they are below the largest value,
  // past the sums' range too: the first that holds it ends theirs.
  count.exactStatesCells = count.exactCells;
  while (count.exactStatesCells < size && static_cast<Count>(cells[count.exactStatesCells]) != largestCount) {
    ++count.exactStatesCells;
  }
  count.states = std::move(cells);
}

// The distinct cells a ladder's levels occupy.
std::size_t occupiedCells(const CellLadder& ladder) {
  std::size_t occupied = 0;
  for (std::size_t k = 0; k < ladder.levels.size(); ++k) {
    if (k == 0 || ladder.levels[k] != ladder.levels[k - 1]) ++occupied;
  }
  return occupied;
}

// The convolutions d copies take: the histogram raised to d by squaring,
// then the product with the count.
Count convolutionsFor(std::int64_t copies) {
  Count convolutions = 1;
  for (std::int64_t d = copies; d > 1; d /= 2) convolutions += d % 2 == 0 ? Count{1} : Count{2};
  return convolutions;
}

// A ladder's levels as a histogram of its states on `size` cells, the
// ground level's one in cell 0; none where a cell's states pass 2^128 - 1.
std::optional<std::vector<Count>> histogramOf(const CellLadder& ladder, std::size_t size) {
  std::vector<Count> histogram(size);
  histogram[0] = 1;
  for (std::size_t k = 0; k < ladder.levels.size(); ++k) {
    const auto cell = static_cast<std::size_t>(ladder.levels[k]);
    const Count weight = ladder.weights.empty() ? 1 : ladder.weights[k];
    if (histogram[cell] > largestCount - weight) return std::nullopt;
    histogram[cell] += weight;
  }
  return histogram;
}

// h^d, its product truncated to `size` cells, by squaring.
std::optional<std::vector<Count>> powerOf(std::vector<Count> histogram, std::int64_t copies,
                                          const std::function<bool()>& cancelled) {
  std::optional<std::vector<Count>> result;
  for (std::int64_t d = copies;; d /= 2) {
    if (d % 2 == 1) {
      result = result ? exactConvolution(*result, histogram, cancelled) : histogram;
      if (!result) return std::nullopt;
    }
    if (d <= 1) break;
    std::optional<std::vector<Count>> squared = exactConvolution(histogram, histogram, cancelled);
    if (!squared) return std::nullopt;
    histogram = std::move(*squared);
  }
  return result;
}

// The count as whole numbers in the narrowest cells that hold its largest.
CellCount countOfExact(const std::vector<Count>& states) {
  const Count largest = states.empty() ? 0 : *std::max_element(states.begin(), states.end());
  CellCount count;
  const auto finishIn = [&](auto zero) {
    using Cell = decltype(zero);
    CellBuffer<Cell> cells(states.size());
    for (std::size_t j = 0; j < states.size(); ++j) cells[j] = static_cast<Cell>(states[j]);
    finishSums(count, std::move(cells));
  };
  if (largest < (Count{1} << 32)) {
    finishIn(std::uint32_t{0});
  } else if (largest < (Count{1} << 64)) {
    finishIn(std::uint64_t{0});
  } else {
    finishIn(Count{0});
  }
  return count;
}

}  // namespace

void checkWork(Count work, std::uint64_t most) {
  if (work <= most) return;
  throw Error(std::nullopt,
              "the count would take " + (work == largestCount ? std::string("more than 2^128") : toString(work)) +
                  " cell updates, more than the " + std::to_string(most) + " allowed",
              "max-work");
}

bool byTransform(const CellLadder& ladder, std::size_t size, LadderMethod method) {
  if (ladder.harmonic || method == LadderMethod::passes || size < 2 || !transformTakes(size)) return false;
  if (method == LadderMethod::transform) return true;
  const Count passes = Count{static_cast<std::uint64_t>(ladder.copies)} * (occupiedCells(ladder) + 1) * size;
  return passes > transformWork(size) * convolutionsFor(ladder.copies);
}

bool asOneLadder(const CellLadder& ladder, std::size_t size) {
  if (!ladder.harmonic || ladder.quantum <= 0) return false;
  const auto levels = static_cast<std::int64_t>((size - 1) / static_cast<std::size_t>(ladder.quantum));
  return levels < ladder.copies;
}

bool needsCopy(const CellLadder& ladder, std::size_t size) { return !ladder.harmonic || asOneLadder(ladder, size); }

Count workOf(const MoleculeOnCells& molecule, std::size_t size, LadderMethod method) {
  Count passes = 0;
  Count transformed = 0;
  for (const CellLadder& ladder : molecule.ladders) {
    Count ladderPasses = 0;
    if (byTransform(ladder, size, method)) {
      transformed += transformWork(size) * convolutionsFor(ladder.copies);
      continue;
    }
    if (ladder.harmonic && asOneLadder(ladder, size)) {
      ladderPasses = (size - 1) / static_cast<std::size_t>(ladder.quantum);
    } else if (ladder.harmonic) {
      ladderPasses = static_cast<Count>(ladder.copies);
    } else {
      // A copy of the cells and a pass an occupied cell, for every copy.
      ladderPasses = static_cast<Count>(ladder.copies) * (occupiedCells(ladder) + 1);
    }
    passes = passes > largestCount - ladderPasses ? largestCount : passes + ladderPasses;
  }
  const Count work = passes > largestCount / size ? largestCount : passes * size;
  return work > largestCount - transformed ? largestCount : work + transformed;
}

// Counts in 32 bits, then 64, then 128, each tried only where the one
// before saturated; past 128 bits a count over doubles gives the rest,
// where `inDoubles` says so.
namespace {

CellCount countByPasses(const MoleculeOnCells& molecule, std::size_t size, const MemoryBudget& budget,
                        std::size_t countsHeld, bool ladders, const std::function<bool()>& cancelled,
                        bool inDoubles = true);

}  // namespace

CellCount countMolecule(const MoleculeOnCells& molecule, std::size_t size, const MemoryBudget& budget,
                        std::size_t countsHeld, bool ladders, const std::function<bool()>& cancelled,
                        LadderMethod method, std::uint64_t maxWork) {
  MoleculeOnCells passed;
  std::vector<const CellLadder*> transformed;
  for (const CellLadder& ladder : molecule.ladders) {
    if (byTransform(ladder, size, method)) {
      transformed.push_back(&ladder);
    } else {
      passed.ladders.push_back(ladder);
    }
  }
  if (transformed.empty()) return countByPasses(molecule, size, budget, countsHeld, ladders, cancelled);
  // One ladder of levels is the initial cells, its histogram, and the
  // passes run over it: a transform is for a second such ladder on (or
  // where the caller asks for transforms).
  // Past 128 bits the count over doubles is the passes' in the molecule's
  // own order, as the transforms' is, so that its doubles are theirs.
  if (method == LadderMethod::automatic && transformed.size() == 1 && transformed.front()->copies == 1) {
    MoleculeOnCells first;
    first.ladders.push_back(*transformed.front());
    first.ladders.insert(first.ladders.end(), passed.ladders.begin(), passed.ladders.end());
    CellCount exact = countByPasses(first, size, budget, countsHeld, ladders, cancelled, false);
    if (exact.exactCells == size) return exact;
    checkWork(workOf(molecule, size, LadderMethod::passes), maxWork);
    return countByPasses(molecule, size, budget, countsHeld, ladders, cancelled);
  }
  // The transforms hold the count, a histogram and the result (16 bytes a
  // cell each), two arrays of twice the cells and the residues of up to
  // five primes (4 bytes), beside the counts kept.
  const Count transformBytes = Count{16} * 3 + Count{4} * 2 * 2 + Count{4} * 5;
  budget.check(Count{countsHeld} * (Count{16} * 64 + Count{64} * 16 / sumBlock) + transformBytes * 64);
  const CellCount rest = countByPasses(passed, size, budget, countsHeld, true, cancelled);
  // Past 128 bits the passes count on in doubles, as always.
  if (rest.exactCells == size) {
    std::optional<std::vector<Count>> states(std::in_place, size);
    for (std::size_t j = 0; j < size; ++j) (*states)[j] = rest.exactStatesAt(j);
    for (const CellLadder* ladder : transformed) {
      std::optional<std::vector<Count>> histogram = histogramOf(*ladder, size);
      if (histogram && ladder->copies > 1) histogram = powerOf(std::move(*histogram), ladder->copies, cancelled);
      if (!histogram) {
        states.reset();
        break;
      }
      states = exactConvolution(*states, *histogram, cancelled);
      if (!states) break;
    }
    if (states) return countOfExact(*states);
  }
  checkWork(workOf(molecule, size, LadderMethod::passes), maxWork);
  return countByPasses(molecule, size, budget, countsHeld, ladders, cancelled);
}

namespace {

// A lower bound on log2 of the states of the fullest cell, from the
// harmonic ladders alone: with s quanta q_i (cells, each copy one) on cells
// 0 ... T, every point of the simplex sum x_i q_i <= T - sum q_i lies in the
// unit cube of a counted state, so G(T) >= (T - sum q_i)^s / (s! prod q_i),
// and one of the T + 1 cells holds at least G(T) / (T + 1). The other
// ladders only add states. -infinity where the bound says nothing.
double leastLog2OfFullestCell(const MoleculeOnCells& molecule, std::size_t size) {
  long double quanta = 0;
  long double logProduct = 0;
  long double s = 0;
  for (const CellLadder& ladder : molecule.ladders) {
    if (!ladder.harmonic || ladder.quantum < 1) continue;
    const auto copies = static_cast<long double>(ladder.copies);
    quanta += copies * static_cast<long double>(ladder.quantum);
    logProduct += copies * std::log(static_cast<long double>(ladder.quantum));
    s += copies;
  }
  const auto top = static_cast<long double>(size) - 1;
  if (s == 0 || !(top - quanta > 1)) return -std::numeric_limits<double>::infinity();
  // ln s! at most s ln s - s + ln(2 pi s) / 2 + 1 / (12 s) (Robbins), so
  // that the bound stays a lower one.
  const long double logFactorial = s * std::log(s) - s + std::log(2 * 3.14159265358979323846L * s) / 2 + 1 / (12 * s);
  const long double logBound = s * std::log(top - quanta) - logFactorial - logProduct - std::log1p(top);
  return static_cast<double>(logBound / std::log(2.0L));
}

CellCount countByPasses(const MoleculeOnCells& molecule, std::size_t size, const MemoryBudget& budget,
                        std::size_t countsHeld, bool ladders, const std::function<bool()>& cancelled, bool inDoubles) {
  // The plan in 64ths of a byte a cell: the states and block sums of every
  // count kept, and the copy a ladder adds from.
  const auto plan = [&](Count width) {
    const Count blockSumBytes = Count{16} * 64 / sumBlock;
    return countsHeld * (width * 64 + blockSumBytes) + (ladders ? width * 64 : 0);
  };
  // The widths a cell is sure to pass are neither tried nor allowed to
  // pass the budget: the memory of the width the count will reach is
  // refused before any work, not after the narrower attempts. The margin
  // covers the logarithms' rounding many times over.
  const double least = leastLog2OfFullestCell(molecule, size) - 0.01;
  const bool past32 = least >= 32;
  const bool past64 = least >= 64;
  const bool past128 = least >= 128;
  if (past128 && inDoubles) {
    budget.check(plan(16) + Count{countsHeld} * 16 * 64);
  } else {
    budget.check(plan(past64 ? 16 : past32 ? 8 : 4));
  }
  CellCount count;
  if (!past32) {
    if (auto cells = countInCells<std::uint32_t>(molecule, size, true, cancelled)) {
      finishSums(count, std::move(*cells));
      return count;
    }
  }
  if (!past64) {
    budget.check(plan(8));
    if (auto cells = countInCells<std::uint64_t>(molecule, size, true, cancelled)) {
      finishSums(count, std::move(*cells));
      return count;
    }
  }
  budget.check(plan(16));
  finishSums(count, std::move(*countInCells<Count>(molecule, size, false, cancelled)));
  if (count.exactCells < size && inDoubles) {
    budget.check(plan(16) + Count{countsHeld} * 16 * 64);
    count.roughStates = std::move(*countInCells<double>(molecule, size, false, cancelled));
    count.roughSums.resize(size);
    double sum = 0;
    for (std::size_t j = 0; j < size; ++j) count.roughSums[j] = sum += count.roughStates[j];
  }
  return count;
}

}  // namespace

}  // namespace vibcnt::detail
