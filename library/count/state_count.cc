#include "vibcnt/state_count.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "library/count/classical_rotor.h"
#include "library/count/memory_budget.h"
#include "library/count/widening_count.h"
#include "library/models/cell_ladder.h"
#include "library/numbers/big_unsigned.h"
#include "library/numbers/cancel_check.h"
#include "library/numbers/energy_units.h"
#include "vibcnt/molecule.h"

namespace vibcnt {
namespace {

using detail::CellCount;
using detail::CellLadder;
using detail::MemoryBudget;
using detail::MoleculeOnCells;

constexpr Count largestCount = ~Count{0};

// The exact double of j * cell, correctly rounded: a division of two
// doubles that are exact is, so the common powers of ten go first, and
// while j * the rest is below 2^53 it is one exact product and a division.
class CellEnergies {
 public:
  explicit CellEnergies(Decimal cell) : cell_(cell) {
    Decimal::Units units = cell.units();
    int places = Decimal::fractionDigits;
    while (places > 0 && units % 10 == 0) {
      units /= 10;
      --places;
    }
    for (int i = 0; i < places; ++i) divisor_ *= 10;  // exact up to 10^22
    constexpr Decimal::Units exactInDouble = Decimal::Units{1} << 53;
    if (units <= exactInDouble) {
      reduced_ = static_cast<std::uint64_t>(units);
      fastBelow_ = static_cast<std::size_t>(exactInDouble / units);
    }
  }

  double at(std::size_t j) const {
    if (j <= fastBelow_) return static_cast<double>(reduced_ * j) / divisor_;
    return toDouble(Decimal::fromUnits(cell_.units() * static_cast<Decimal::Units>(j)));
  }

 private:
  Decimal cell_;
  std::uint64_t reduced_ = 0;
  std::size_t fastBelow_ = 0;
  double divisor_ = 1;
};

}  // namespace

struct StateCount::Impl {
  explicit Impl(Decimal cellWidth) : cell(cellWidth), energies(cellWidth), cellInDouble(toDouble(cellWidth)) {}

  Decimal cell;
  CellEnergies energies;  // derived from the cell once, for every cell's energy
  double cellInDouble;
  std::size_t cells = 0;
  bool levelsOnCells = true;
  bool real = false;  // counts in doubles, already divided by the divisor
  bool highBounded = true;
  std::size_t unboundedBy = 0;
  std::vector<CellCount> counts;
  static constexpr std::size_t count = 0;  // the nearest count, always made first
  std::size_t low = 0;
  std::size_t high = 0;
  // Every value times this; each count's exact ranges where the products
  // stay below 2^128 - 1: its sums', its states'.
  std::uint32_t multiplier = 1;
  Count divisor = 1;  // the product of the symmetry numbers
  std::vector<std::pair<std::size_t, std::size_t>> multipliedExact;

  const CellCount* columnCount(Column column) const {
    switch (column) {
      case Column::sumLow: return &counts[low];
      case Column::sumHigh: return highBounded ? &counts[high] : nullptr;
      default: return &counts[count];
    }
  }
};

StateCount::StateCount(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StateCount::StateCount(StateCount&&) noexcept = default;
StateCount& StateCount::operator=(StateCount&&) noexcept = default;
StateCount::~StateCount() = default;

std::size_t StateCount::cells() const { return impl_->cells; }
Decimal StateCount::cell() const { return impl_->cell; }
Decimal StateCount::energy(std::size_t j) const {
  return Decimal::fromUnits(impl_->cell.units() * static_cast<Decimal::Units>(j));
}
bool StateCount::sumHighBounded() const { return impl_->highBounded; }
std::optional<std::size_t> StateCount::sumHighUnboundedBy() const {
  if (impl_->highBounded) return std::nullopt;
  return impl_->unboundedBy;
}
bool StateCount::levelsOnCells() const { return impl_->levelsOnCells; }
bool StateCount::real() const { return impl_->real; }

bool StateCount::sameCount(Column a, Column b) const {
  const CellCount* first = impl_->columnCount(a);
  return first != nullptr && first == impl_->columnCount(b);
}

std::size_t StateCount::exactCells() const {
  std::size_t exactFrom = impl_->cells;
  for (const Column column : {Column::states, Column::sum, Column::sumLow, Column::sumHigh}) {
    exactFrom = std::min(exactFrom, exactCells(column));
  }
  return exactFrom;
}

std::size_t StateCount::exactCells(Column column) const {
  if (column == Column::energy) return impl_->cells;
  if (column == Column::density) column = Column::states;
  const CellCount* count = impl_->columnCount(column);
  // A G high without a finite value has no exact range to end.
  if (count == nullptr) return impl_->cells;
  if (impl_->multiplier != 1) {
    const auto& [sums, states] = impl_->multipliedExact[static_cast<std::size_t>(count - impl_->counts.data())];
    return column == Column::states ? states : sums;
  }
  return column == Column::states ? count->exactStatesCells : count->exactCells;
}

std::uint32_t StateCount::multiplier() const { return impl_->multiplier; }
Count StateCount::symmetryDivisor() const { return impl_->divisor; }

std::optional<Count> StateCount::exact(Column column, std::size_t j) const {
  assert(j < impl_->cells && column != Column::energy && column != Column::density);
  const CellCount* count = impl_->columnCount(column);
  if (count == nullptr || j >= exactCells(column)) return std::nullopt;
  return impl_->multiplier * (column == Column::states ? count->exactStatesAt(j) : count->exactSumAt(j));
}

double StateCount::value(Column column, std::size_t j) const {
  assert(j < impl_->cells);
  if (column == Column::energy) return impl_->energies.at(j);
  if (column == Column::density) return value(Column::states, j) / impl_->cellInDouble;
  const CellCount* count = impl_->columnCount(column);
  if (count == nullptr) return std::numeric_limits<double>::quiet_NaN();
  const bool states = column == Column::states;
  if (const std::optional<Count> exactValue = exact(column, j)) {
    if (impl_->divisor == 1) return static_cast<double>(*exactValue);
    return detail::BigUnsigned::quotient(detail::BigUnsigned(*exactValue), detail::BigUnsigned(impl_->divisor),
                                         detail::BigUnsigned::Toward::nearest);
  }
  if (impl_->real) {
    const double own = states ? count->roughStatesAt(j) : count->roughSums[j];
    if (impl_->multiplier == 1) return own;
    // The product's rounding, moved outward for the bracket's sides.
    const double product = own * impl_->multiplier;
    if (column == Column::sumLow) return std::nextafter(product, 0.0);
    if (column == Column::sumHigh && own != 0) return std::nextafter(product, std::numeric_limits<double>::infinity());
    return product;
  }
  // Past the products' exact range: the count's own value, exact or not, times the multiplier.
  const std::size_t ownExact = states ? count->exactStatesCells : count->exactCells;
  const double own = j >= ownExact ? (states ? count->roughStatesAt(j) : count->roughSums[j])
                                   : static_cast<double>(states ? count->exactStatesAt(j) : count->exactSumAt(j));
  return own * impl_->multiplier / static_cast<double>(impl_->divisor);
}

void StateCount::fill(Column column, std::span<double> out) const {
  assert(out.size() == impl_->cells);
  if (column == Column::energy) {
    for (std::size_t j = 0; j < out.size(); ++j) out[j] = impl_->energies.at(j);
    return;
  }
  if (column == Column::density) {
    fill(Column::states, out);
    for (double& states : out) states /= impl_->cellInDouble;
    return;
  }
  const CellCount* count = impl_->columnCount(column);
  if (count == nullptr) {
    std::fill(out.begin(), out.end(), std::numeric_limits<double>::quiet_NaN());
    return;
  }
  if (impl_->multiplier != 1 || (impl_->divisor != 1 && !impl_->real)) {
    for (std::size_t j = 0; j < out.size(); ++j) out[j] = value(column, j);
    return;
  }
  const bool sums = column != Column::states;
  const std::size_t exactTo = exactCells(column);
  Count sum = 0;
  count->forEachRun(exactTo, [&](std::size_t begin, std::size_t end, auto at) {
    for (std::size_t j = begin; j < end; ++j) {
      if (!sums) {
        out[j] = static_cast<double>(at(j));
        continue;
      }
      sum += at(j);
      // Converted from 64 bits where the sum fits them: the same correctly
      // rounded double, in a fraction of the time.
      const auto low = static_cast<std::uint64_t>(sum);
      out[j] = sum == low ? static_cast<double>(low) : static_cast<double>(sum);
    }
  });
  for (std::size_t j = exactTo; j < out.size(); ++j) out[j] = sums ? count->roughSums[j] : count->roughStatesAt(j);
}

namespace {

// floor(top / cell) with the top in its unit, exact.
// requires top >= 0, cell > 0
Count topCellOf(const Grid& grid) { return detail::cellPositionOf(grid.top, grid.topUnit, grid.cell).below; }

// What the counts of a molecule on the grid take, decided before any of
// them: the bracket's placings, which of them are counted, the classical
// rotors' densities and the plan of each count, its work checked against
// the grid's; and what the count says of itself from them.
struct BracketPlan {
  MoleculeOnCells counted;
  MoleculeOnCells down;
  MoleculeOnCells up;
  std::vector<detail::ClassicalDensity> classical;
  bool countHigh = false;
  bool countUp = false;
  detail::CountPlan plan;
  Count divisor = 1;
  bool real = false;           // a classical rotor's cells are in it
  bool levelsOnCells = false;  // one count under every rounding
  bool highBounded = true;
  std::size_t unboundedBy = 0;
};

BracketPlan planBracket(std::span<const Oscillator> molecule, const Grid& grid, std::int64_t top) {
  const auto cells = static_cast<std::size_t>(top) + 1;
  // The work of every count the bracket takes, refused before any starts.
  const auto addWork = [&](Count work, Count more) { return work > largestCount - more ? largestCount : work + more; };
  // The rotors' levels, and their work, once for every count of the bracket.
  const Count solveWork = detail::levelWork(molecule, grid.cell, top);
  detail::checkWork(solveWork, grid.maxWork);
  detail::RotorLevelCache rotorLevels;
  BracketPlan bracket;
  MoleculeOnCells& counted = bracket.counted;
  bracket.counted = detail::placeOnCells(molecule, grid.cell, top, grid.rounding, true, grid.harmonic, &rotorLevels);
  bracket.divisor = detail::symmetryDivisorOf(molecule);
  bracket.classical = detail::classicalDensitiesOf(molecule, grid.cell);
  const std::vector<detail::ClassicalDensity>& classical = bracket.classical;
  bracket.real = !classical.empty();
  bracket.levelsOnCells = !counted.offCells && !bracket.real;
  // The bracket: rounded down for G high, up for G low, where that
  // differs; the levels are placed again where they fell between cells.
  MoleculeOnCells& down = bracket.down;
  MoleculeOnCells& up = bracket.up;
  if (counted.offCells) {
    if (grid.rounding != Rounding::down)
      down = detail::placeOnCells(molecule, grid.cell, top, Rounding::down, false, grid.harmonic, &rotorLevels);
    if (grid.rounding != Rounding::up)
      up = detail::placeOnCells(molecule, grid.cell, top, Rounding::up, false, grid.harmonic, &rotorLevels);
  }
  const bool countDown = !bracket.levelsOnCells && grid.rounding != Rounding::down;
  const bool countUp = bracket.countUp = !bracket.levelsOnCells && grid.rounding != Rounding::up;
  bracket.highBounded = !countDown || !down.unbounded;
  bracket.unboundedBy = down.unboundedBy;
  const bool countHigh = bracket.countHigh = countDown && bracket.highBounded;
  const std::size_t held = std::size_t{1} + (countHigh ? 1U : 0U) + (countUp ? 1U : 0U);
  const bool ladders = std::any_of(counted.ladders.begin(), counted.ladders.end(),
                                   [&](const CellLadder& ladder) { return detail::needsCopy(ladder, cells); });
  const Count realWork = detail::classicalWork(classical, cells);
  const auto workOf = [&](const MoleculeOnCells& placed) { return detail::workOf(placed, cells, grid.ladders); };
  Count work = addWork(addWork(workOf(counted), realWork), solveWork);
  if (countHigh) work = addWork(addWork(work, counted.offCells ? workOf(down) : 0), realWork);
  if (countUp) work = addWork(addWork(work, counted.offCells ? workOf(up) : 0), realWork);
  detail::checkWork(work, grid.maxWork);
  bracket.plan = detail::CountPlan{cells, held, ladders, grid.ladders, grid.maxWork, grid.cancelled};
  return bracket;
}

}  // namespace

StateCount countStates(std::span<const Oscillator> molecule, const Grid& grid) {
  const Decimal::Units cell = grid.cell.units();
  if (cell <= 0) throw Error(std::nullopt, "the cell " + toString(grid.cell) + " is not > 0", "cell");
  const Count topCell = grid.top.units() < 0 ? 0 : topCellOf(grid);
  if (topCell < 1) {
    const std::string unit =
        grid.topUnit == EnergyUnit::wavenumber ? "" : std::string(" ") + energyUnitName(grid.topUnit);
    throw Error(std::nullopt, "the top " + toString(grid.top) + unit + " is below one cell, " + toString(grid.cell),
                "top");
  }
  const MemoryBudget budget(topCell + 1, grid.memoryLimit, grid.countsAtOnce);
  // Refused with the smallest count before anything of the molecule is
  // kept: a ladder without end may hold a level for every cell.
  budget.check(4 * 64 + 16);
  if (topCell >= static_cast<Count>(std::numeric_limits<std::int64_t>::max() / 16)) budget.refuse(largestCount);
  const auto top = static_cast<std::int64_t>(topCell);

  // Any allocation the system refuses, from here to the end of the count,
  // is a grid too large for what the process could be given.
  const auto countOnGrid = [&]() -> StateCount {
    auto impl = std::make_unique<StateCount::Impl>(grid.cell);
    impl->cells = static_cast<std::size_t>(top) + 1;
    const BracketPlan bracket = planBracket(molecule, grid, top);
    impl->divisor = bracket.divisor;
    impl->real = bracket.real;
    impl->levelsOnCells = bracket.levelsOnCells;
    impl->highBounded = bracket.highBounded;
    impl->unboundedBy = bracket.unboundedBy;
    const auto whole = [&](const MoleculeOnCells& placed) { return countMolecule(placed, bracket.plan, budget); };
    // Each real count holds its states and sums in doubles, beside the
    // states and masses it is made from.
    if (impl->real) budget.check(Count{64} * (16 * bracket.plan.countsHeld + 24));
    // Levels on cells are one count under every rounding; only a real
    // count's classical cells differ.
    std::optional<CellCount> shared;
    if (impl->real && !bracket.counted.offCells) shared = whole(bracket.counted);
    // One count of the bracket: exact, or in doubles with the classical
    // cells, rounded outward as the side it is.
    const auto side = [&](const MoleculeOnCells& placed, Rounding rounding, detail::Outward outward) {
      if (!impl->real) return whole(placed);
      const auto real = [&](const CellCount& quantum) {
        return detail::realCount(quantum, bracket.classical, impl->cells, rounding, impl->divisor, outward,
                                 grid.cancelled);
      };
      if (shared) return real(*shared);
      const CellCount quantum = whole(placed);
      return real(quantum);
    };
    // A count that is one side of the bracket as well is rounded as that side.
    const detail::Outward countSide = grid.rounding == Rounding::up     ? detail::Outward::down
                                      : grid.rounding == Rounding::down ? detail::Outward::up
                                                                        : detail::Outward::none;
    impl->counts.push_back(side(bracket.counted, grid.rounding, countSide));
    if (bracket.countHigh) {
      impl->high = impl->counts.size();
      impl->counts.push_back(side(bracket.down, Rounding::down, detail::Outward::up));
    }
    if (bracket.countUp) {
      impl->low = impl->counts.size();
      impl->counts.push_back(side(bracket.up, Rounding::up, detail::Outward::down));
    }
    return StateCount(std::move(impl));
  };
  // A hindered rotor's solve, deep in the placing, asks the same hook.
  const detail::CancelScope scope(grid.cancelled);
  try {
    return countOnGrid();
  } catch (const std::bad_alloc&) {
    budget.refuseFailedAllocation();
  }
}

StateCount countStates(const Molecule& molecule, const Grid& grid) {
  StateCount count = countStates(molecule.oscillators, grid);
  const std::uint32_t multiplier = molecule.electronicDegeneracy;
  if (multiplier == 1) return count;
  StateCount::Impl& impl = *count.impl_;
  impl.multiplier = multiplier;
  const Count most = ~Count{0} / multiplier;
  for (const detail::CellCount& cells : impl.counts) {
    // The sums grow with the cell: the first past `most` is found by halving.
    std::size_t sums = 0;
    std::size_t beyond = cells.exactCells;
    while (sums < beyond) {
      const std::size_t middle = sums + (beyond - sums) / 2;
      if (cells.exactSumAt(middle) <= most) {
        sums = middle + 1;
      } else {
        beyond = middle;
      }
    }
    std::size_t states = 0;
    while (states < cells.exactStatesCells && cells.exactStatesAt(states) <= most) ++states;
    impl.multipliedExact.emplace_back(sums, states);
  }
  return count;
}

}  // namespace vibcnt
