#include "library/count/widening_count.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "kernel/cell_passes.h"
#include "kernel/vector_unit.h"
#include "library/count/exact_convolution.h"
#include "library/count/growing_cells.h"
#include "library/numbers/cancel_check.h"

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

// A weight of states as each width of cell takes it: whole numbers
// exactly, or the width's largest value, which stands for that or more; a
// double the exact weight rounded, or its own recurrence where the exact
// weight passes 2^128 - 1.
struct Weight {
  Count exact;
  double rough;

  template <class Cell>
  Cell as() const {
    if constexpr (std::is_floating_point_v<Cell>) {
      return exact == largestCount ? rough : static_cast<double>(exact);
    } else {
      constexpr Cell largest = ~Cell{0};
      return exact >= static_cast<Count>(largest) ? largest : static_cast<Cell>(exact);
    }
  }
};

// The n-th level's weight C(n + d - 1, n) of d copies of a harmonic
// ladder, for n = 1, 2, ...
class LadderWeights {
 public:
  explicit LadderWeights(std::int64_t copies) : copies_(copies) {}
  Weight next() {
    ++n_;
    rough_ = rough_ * static_cast<double>(n_ + copies_ - 1) / static_cast<double>(n_);
    exact_ = nextMultisetWeight(exact_, n_, copies_);
    return {exact_, rough_};
  }

 private:
  std::int64_t copies_;
  std::int64_t n_ = 0;
  Count exact_ = 1;
  double rough_ = 1;
};

using kernel::CellArray;

// The passes over a count's cells: each runs width by width from the
// narrowest, and where a cell would pass its width, the cells from there
// are widened and the pass goes on over them in the next width.
class CellPasser {
 public:
  explicit CellPasser(kernel::VectorWidth width) : width_(width) {}

  // cells[j] += weight * from[j - distance], j >= distance (weight 1 where
  // none is given); `from` may be `cells`.
  void add(GrowingCells& cells, GrowingCells& from, std::size_t distance, const Weight* weight) const {
    std::size_t j = distance;
    for (int width = bits32; width <= rough; ++width) {
      while (j < cells.from(width + 1)) {
        const std::size_t end = cells.from(width + 1);
        const Width source = from.widthAt(j - distance);
        const std::size_t pieceEnd = std::min(end, from.from(source + 1) + distance);
        const std::size_t stop = run(static_cast<Width>(width), source, cells, from, j, pieceEnd, distance, weight);
        if (stop < pieceEnd) {
          cells.widen(static_cast<Width>(width), stop);
          j = stop;
          break;
        }
        j = pieceEnd;
      }
    }
  }

  // cells[j] *= factor.
  void scale(GrowingCells& cells, std::uint64_t factor) const {
    std::size_t j = 0;
    for (int width = bits32; width <= rough; ++width) {
      const auto end = static_cast<std::ptrdiff_t>(cells.from(width + 1));
      const auto first = static_cast<std::ptrdiff_t>(j);
      if (first >= end) continue;
      const std::ptrdiff_t stop = [&] {
        switch (width) {
          case bits32: return kernel::scaleCells<std::uint32_t>(cells.array<bits32>(), first, end, factor);
          case bits64: return kernel::scaleCells<std::uint64_t>(cells.array<bits64>(), first, end, factor);
          case bits128: return kernel::scaleCells<Count>(cells.array<bits128>(), first, end, factor);
          default: return kernel::scaleCells<double>(cells.array<rough>(), first, end, factor);
        }
      }();
      j = static_cast<std::size_t>(stop);
      if (stop < end) cells.widen(static_cast<Width>(width), j);
    }
  }

 private:
  // The pass into cells of width `to` from cells of width `source` (the
  // kernel's pick of its copy is two pointers, no question to the processor).
  template <Width to, Width source>
  std::size_t runOne(GrowingCells& cells, GrowingCells& from, std::size_t first, std::size_t end, std::size_t distance,
                     const Weight* weight) const {
    using To = typename CellOfWidth<to>::type;
    using From = typename CellOfWidth<source>::type;
    const kernel::WideningPass<To, From> pass = kernel::wideningPass<To, From>(width_);
    const auto a = static_cast<std::ptrdiff_t>(first);
    const auto b = static_cast<std::ptrdiff_t>(end);
    const auto d = static_cast<std::ptrdiff_t>(distance);
    const CellArray<To> into = cells.array<to>();
    const CellArray<From> read = from.array<source>();
    const std::ptrdiff_t stop =
        weight == nullptr ? pass.add(into, read, a, b, d) : pass.addWeighted(into, read, a, b, d, weight->as<To>());
    return static_cast<std::size_t>(stop);
  }

  // A cell reads cells as wide as itself or narrower.
  std::size_t run(Width to, Width source, GrowingCells& cells, GrowingCells& from, std::size_t first, std::size_t end,
                  std::size_t distance, const Weight* weight) const {
    switch (to * 4 + source) {
      case bits32 * 4 + bits32: return runOne<bits32, bits32>(cells, from, first, end, distance, weight);
      case bits64 * 4 + bits32: return runOne<bits64, bits32>(cells, from, first, end, distance, weight);
      case bits64 * 4 + bits64: return runOne<bits64, bits64>(cells, from, first, end, distance, weight);
      case bits128 * 4 + bits32: return runOne<bits128, bits32>(cells, from, first, end, distance, weight);
      case bits128 * 4 + bits64: return runOne<bits128, bits64>(cells, from, first, end, distance, weight);
      case bits128 * 4 + bits128: return runOne<bits128, bits128>(cells, from, first, end, distance, weight);
      case rough * 4 + bits32: return runOne<rough, bits32>(cells, from, first, end, distance, weight);
      case rough * 4 + bits64: return runOne<rough, bits64>(cells, from, first, end, distance, weight);
      case rough * 4 + bits128: return runOne<rough, bits128>(cells, from, first, end, distance, weight);
      default: return runOne<rough, rough>(cells, from, first, end, distance, weight);
    }
  }

  kernel::VectorWidth width_;
};

// The distinct cells a ladder's levels occupy: the first level's and each
// that differs from the one before (a loop the compiler vectorises, asked
// for many times over a rotor's hundred thousand levels).
std::size_t occupiedCells(const CellLadder& ladder) {
  const std::size_t size = ladder.levels.size();
  if (size == 0) return 0;
  const std::int64_t* levels = ladder.levels.data();
  std::size_t occupied = 1;
  for (std::size_t k = 1; k < size; ++k) occupied += levels[k] != levels[k - 1] ? 1 : 0;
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
    const Count weight = ladder.weights ? (*ladder.weights)[k] : 1;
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

// The count of exact states `states`, each in the narrowest width that
// holds it.
CellCount countOfExact(const std::vector<Count>& states, const MemoryBudget& budget, std::size_t countsHeld) {
  GrowingCells cells(states.size(), budget, countsHeld, false, bits32);
  for (std::size_t j = 0; j < states.size(); ++j) cells.set(j, states[j]);
  return std::move(cells).finish();
}

}  // namespace

void checkWork(Count work, std::uint64_t most) {
  if (work <= most) return;
  throw Error(std::nullopt,
              "the count would take " + (work == largestCount ? std::string("more than 2^128") : toString(work)) +
                  " cell updates, more than the " + std::to_string(most) + " allowed",
              "maxWork");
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

namespace {

CellCount countByPasses(const MoleculeOnCells& molecule, const CountPlan& plan, const MemoryBudget& budget);

}  // namespace

CellCount countMolecule(const MoleculeOnCells& molecule, const CountPlan& plan, const MemoryBudget& budget) {
  const std::size_t size = plan.cells;
  MoleculeOnCells passed;
  std::vector<const CellLadder*> transformed;
  for (const CellLadder& ladder : molecule.ladders) {
    if (byTransform(ladder, size, plan.method)) {
      transformed.push_back(&ladder);
    } else {
      passed.ladders.push_back(ladder);
    }
  }
  // One ladder of levels is the initial cells, its histogram, and the
  // passes run over it: a transform is for a second such ladder on (or
  // where the caller asks for transforms).
  if (transformed.empty() ||
      (plan.method == LadderMethod::automatic && transformed.size() == 1 && transformed.front()->copies == 1)) {
    return countByPasses(molecule, plan, budget);
  }
  // The transforms hold the count, a histogram and the result (16 bytes a
  // cell each), two arrays of twice the cells and the residues of up to
  // five primes (4 bytes), beside the counts kept.
  const Count transformBytes = Count{16} * 3 + Count{4} * 2 * 2 + Count{4} * 5;
  budget.check(Count{plan.countsHeld} * (Count{16} * 64 + Count{64} * 16 / sumBlock) + transformBytes * 64);
  // The passes of the rest may take a copy of the cells, whatever the whole's would.
  CountPlan restPlan = plan;
  restPlan.withCopy = true;
  const CellCount rest = countByPasses(passed, restPlan, budget);
  // Past 128 bits the passes count on in doubles, as always.
  if (rest.exactCells == size) {
    std::optional<std::vector<Count>> states(std::in_place, size);
    for (std::size_t j = 0; j < size; ++j) (*states)[j] = rest.exactStatesAt(j);
    for (const CellLadder* ladder : transformed) {
      std::optional<std::vector<Count>> histogram = histogramOf(*ladder, size);
      if (histogram && ladder->copies > 1) histogram = powerOf(std::move(*histogram), ladder->copies, plan.cancelled);
      if (!histogram) {
        states.reset();
        break;
      }
      states = exactConvolution(*states, *histogram, plan.cancelled);
      if (!states) break;
    }
    if (states) return countOfExact(*states, budget, plan.countsHeld);
  }
  checkWork(workOf(molecule, size, LadderMethod::passes), plan.maxWork);
  return countByPasses(molecule, plan, budget);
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

// The order the ladders are counted in: where a ladder of levels of one
// copy is in the molecule, the one of most occupied cells first, its
// histogram the initial cells; the harmonic ladders from the largest
// quantum down, which keeps the cells narrow for longest (the passes
// commute, so the exact counts are the same in any order); then the other
// ladders as they stand.
std::vector<const CellLadder*> countingOrder(const MoleculeOnCells& molecule) {
  std::vector<const CellLadder*> order;
  const CellLadder* initial = nullptr;
  for (const CellLadder& ladder : molecule.ladders) {
    if (!ladder.harmonic && ladder.copies == 1 &&
        (initial == nullptr || occupiedCells(ladder) > occupiedCells(*initial))) {
      initial = &ladder;
    }
  }
  if (initial != nullptr) order.push_back(initial);
  for (const CellLadder& ladder : molecule.ladders) {
    if (ladder.harmonic) order.push_back(&ladder);
  }
  std::stable_sort(order.begin() + (initial != nullptr ? 1 : 0), order.end(),
                   [](const CellLadder* a, const CellLadder* b) { return a->quantum > b->quantum; });
  for (const CellLadder& ladder : molecule.ladders) {
    if (!ladder.harmonic && &ladder != initial) order.push_back(&ladder);
  }
  return order;
}

// The states of the levels of `ladder` on the cell of level k, saturated,
// and k moved past them.
Weight statesOnCell(const CellLadder& ladder, std::size_t& k) {
  const std::int64_t level = ladder.levels[k];
  Weight states{0, 0};
  for (; k < ladder.levels.size() && ladder.levels[k] == level; ++k) {
    const Count weight = ladder.weights ? (*ladder.weights)[k] : 1;
    states.exact = states.exact > largestCount - weight ? largestCount : states.exact + weight;
    states.rough += static_cast<double>(weight);
  }
  return states;
}

CellCount countByPasses(const MoleculeOnCells& molecule, const CountPlan& plan, const MemoryBudget& budget) {
  const std::size_t size = plan.cells;
  // The widths a cell is sure to pass are not allowed to pass the budget:
  // the memory of the width the count will reach is refused before any
  // work. The margin covers the logarithms' rounding many times over.
  const double least = leastLog2OfFullestCell(molecule, size) - 0.01;
  const Width reached = least >= 128 ? rough : least >= 64 ? bits128 : least >= 32 ? bits64 : bits32;
  GrowingCells cells(size, budget, plan.countsHeld, plan.withCopy, reached);
  // A grid of no cells holds no state, not even the ground state's.
  if (size == 0) return std::move(cells).finish();
  const CellPasser passer(kernel::processorVectorWidth());
  std::optional<GrowingCells> before;
  const auto takeCopy = [&] {
    if (!before) before.emplace(size, budget, plan.countsHeld, plan.withCopy, bits32);
    cells.copyInto(*before);
  };
  CancelCheck check(plan.cancelled);
  cells.set(0, 1);
  const std::vector<const CellLadder*> order = countingOrder(molecule);
  const auto cellCount = static_cast<std::int64_t>(size);
  std::size_t next = 0;
  // A first ladder of levels, one copy, meets only the ground state: its
  // product with it is its histogram, made in a pass over its levels where
  // a pass a cell would cross the whole array.
  if (!order.empty() && !order.front()->harmonic && order.front()->copies == 1) {
    const CellLadder& ladder = *order.front();
    for (std::size_t k = 0; k < ladder.levels.size();) {
      const std::int64_t level = ladder.levels[k];
      Count states = statesOnCell(ladder, k).exact;
      // Cell 0 holds the ground state's beside them (saturated as they are).
      if (level == 0 && states != largestCount) ++states;
      if (level >= 0 && level < cellCount) cells.set(static_cast<std::size_t>(level), states);
    }
    check.after(ladder.levels.size());
    next = 1;
  }
  for (; next < order.size(); ++next) {
    const CellLadder& ladder = *order[next];
    if (ladder.harmonic && asOneLadder(ladder, size)) {
      // The d copies at once: their n quanta in all fall on the same cell
      // n * quantum in C(n + d - 1, d - 1) ways.
      takeCopy();
      LadderWeights weights(ladder.copies);
      for (std::int64_t n = 1; n * ladder.quantum < cellCount; ++n) {
        const Weight weight = weights.next();
        passer.add(cells, *before, static_cast<std::size_t>(n * ladder.quantum), &weight);
        check.after(size);
      }
      continue;
    }
    for (std::int64_t copy = 0; copy < ladder.copies; ++copy) {
      if (ladder.harmonic) {
        passer.add(cells, cells, static_cast<std::size_t>(ladder.quantum), nullptr);
        check.after(size);
        continue;
      }
      takeCopy();
      // The levels that share a cell are one pass, of their number's
      // weight: the passes are at most the occupied cells.
      const CellLevels& levels = ladder.levels;
      for (std::size_t k = 0; k < levels.size();) {
        const std::int64_t level = levels[k];
        const Weight states = statesOnCell(ladder, k);
        if (level == 0) {
          const std::uint64_t most = ~std::uint64_t{0};
          passer.scale(cells, states.exact >= most ? most : static_cast<std::uint64_t>(states.exact) + 1);
        } else {
          passer.add(cells, *before, static_cast<std::size_t>(level), states.exact == 1 ? nullptr : &states);
        }
        check.after(size);
      }
    }
  }
  return std::move(cells).finish();
}

}  // namespace

}  // namespace vibcnt::detail
