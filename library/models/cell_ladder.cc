#include "library/models/cell_ladder.h"

#include "library/models/each_kind.h"
#include "library/models/every_model.h"
#include "library/models/hindered_rotor.h"
#include "library/models/rotor_constant.h"
#include "library/models/rotor_levels.h"
#include "library/numbers/energy_units.h"
#include "vibcnt/errors.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vibcnt::detail {

using Units = Decimal::Units;

namespace {

// How many copies a degeneracy stands for.
// requires a degeneracy checkDegeneracy takes
std::int64_t copiesOf(Decimal degeneracy) {
  return static_cast<std::int64_t>(degeneracy.units() / Decimal::unitsPerOne);
}

// What placing one oscillator on the cells keeps track of.
class Placer {
 public:
  Placer(Decimal cell, std::int64_t topCell, Rounding rounding, bool unboundedIsError, HarmonicRule harmonic,
         MoleculeOnCells& molecule, RotorLevelCache* cache)
      : cell_(cell),
        topCell_(topCell),
        rounding_(rounding),
        unboundedIsError_(unboundedIsError),
        harmonic_(harmonic),
        molecule_(molecule),
        cache_(cache) {}

  // The cell of a level known within +- bound: to the nearest as it is,
  // and rounded down from its lowest, up from its highest, so that the
  // bracket keeps the true level on its side.
  Units placeWithin(Units units, Units bound) {
    if (bound == 0) return place(units);
    molecule_.offCells = true;
    switch (rounding_) {
      case Rounding::nearest: return cellOf(units, cell_.units(), Rounding::nearest);
      case Rounding::down: return cellOf(std::max<Units>(units - bound, 0), cell_.units(), Rounding::down);
      case Rounding::up: return cellOf(units + bound, cell_.units(), Rounding::up);
    }
    return 0;
  }

  static void sortLevels(CellLadder& ladder) {
    std::vector<std::size_t> order(ladder.levels.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return ladder.levels[x] < ladder.levels[y]; });
    std::vector<std::int64_t> levels;
    std::vector<Count> weights;
    for (const std::size_t k : order) {
      levels.push_back(ladder.levels[k]);
      weights.push_back(ladder.weights[k]);
    }
    ladder.levels = std::move(levels);
    ladder.weights = std::move(weights);
  }

  // The cell of a level, and whether the level fell between cells.
  Units place(Units units) {
    if (units % cell_.units() != 0) molecule_.offCells = true;
    return cellOf(units, cell_.units(), rounding_);
  }

  // A level of a ladder without end in cell 0: its states would have no end.
  // Returns false where that only makes the molecule unbounded.
  bool refuseEndlessAtZero(std::size_t index, const std::string& what) {
    if (unboundedIsError_) {
      throw Error(index, what + " rounds to cell 0 on cells of " + toString(cell_) + " cm-1 (rounding " +
                             roundingName(rounding_) + "): its states would have no end");
    }
    if (!molecule_.unbounded) molecule_.unboundedBy = index;
    molecule_.unbounded = true;
    return false;
  }

  CellLadder operator()(std::size_t index, const Harmonic& oscillator) {
    if (harmonic_ == HarmonicRule::levels) return harmonicLevels(index, oscillator);
    CellLadder ladder;
    ladder.harmonic = true;
    ladder.copies = copiesOf(oscillator.degeneracy);
    const Units quantum = place(oscillator.wavenumber.units());
    if (quantum == 0) {
      refuseEndlessAtZero(index, "the wavenumber " + toString(oscillator.wavenumber));
      ladder.addsNothing = true;
      return ladder;
    }
    ladder.addsNothing = quantum > topCell_;
    ladder.quantum = ladder.addsNothing ? 0 : static_cast<std::int64_t>(quantum);
    return ladder;
  }

  CellLadder operator()(std::size_t index, const Morse& oscillator) {
    const Units we = oscillator.we.units();
    const Units wexe = oscillator.wexe.units();
    CellLadder ladder;
    ladder.copies = copiesOf(oscillator.degeneracy);
    // With wexe > 0 the levels rise while v < we / (2 wexe): the last is
    // v = floor((we - wexe) / (2 wexe)), which is at least 1 while wexe <= we / 3.
    std::optional<Units> lastV;
    if (wexe > 0) lastV = (we - wexe) / (2 * wexe);
    for (Units v = 1; !lastV || v <= *lastV; ++v) {
      // E(v) = we v - wexe v (v + 1), every product checked.
      Units rise = 0;
      Units fall = 0;
      Units level = 0;
      if (__builtin_mul_overflow(we, v, &rise) || __builtin_mul_overflow(v, v + 1, &fall) ||
          __builtin_mul_overflow(fall, wexe, &fall) || __builtin_sub_overflow(rise, fall, &level)) {
        throw Error(index, "the level v = " + toString(static_cast<Count>(v)) +
                               " of this Morse oscillator is past the numbers held exactly");
      }
      const Units at = place(level);
      if (at > topCell_) break;
      if (at == 0 && !lastV &&
          !refuseEndlessAtZero(index,
                               "the level " + toString(Decimal::fromUnits(level)) + " of a Morse ladder without end")) {
        ladder.addsNothing = true;
        return ladder;
      }
      ladder.levels.push_back(static_cast<std::int64_t>(at));
    }
    ladder.addsNothing = ladder.levels.empty();
    return ladder;
  }

  CellLadder operator()(std::size_t index, const Rotor& rotor) {
    return rotor.classical ? densityOnly() : rotorLadder(index, rotor);
  }
  CellLadder operator()(std::size_t index, const LinearRotor& rotor) {
    return rotor.classical ? densityOnly() : rotorLadder(index, rotor);
  }
  // A classical rotor has no levels: its cells come with the real count.
  CellLadder operator()(std::size_t /*index*/, const ClassicalTop& /*top*/) { return densityOnly(); }
  CellLadder operator()(std::size_t index, const SymmetricTop& top) { return rotorLadder(index, top); }
  CellLadder operator()(std::size_t index, const HinderedRotor& rotor) { return rotorLadder(index, rotor); }

  CellLadder operator()(std::size_t /*index*/, const Levels& oscillator) {
    CellLadder ladder;
    for (const Decimal energy : oscillator.energies) {
      const Units at = place(energy.units());
      if (at <= topCell_) ladder.levels.push_back(static_cast<std::int64_t>(at));
    }
    ladder.addsNothing = ladder.levels.empty();
    return ladder;
  }

 private:
  static CellLadder densityOnly() {
    CellLadder ladder;
    ladder.addsNothing = true;
    return ladder;
  }

  // A harmonic oscillator's levels v * wavenumber up to one cell past the
  // top, each rounded on its own, `copies` ladders.
  CellLadder harmonicLevels(std::size_t index, const Harmonic& oscillator) {
    const std::optional<Units> highest = productPlus(cell_.units(), Units{topCell_} + 1);
    CellLadder ladder;
    ladder.copies = copiesOf(oscillator.degeneracy);
    for (Units v = 1;; ++v) {
      const std::optional<Units> level = productPlus(oscillator.wavenumber.units(), v);
      if (!level || (highest && *level > *highest)) break;
      const Units at = place(*level);
      if (at > topCell_) break;
      if (ladder.levels.size() == mostRotorLevels) {
        throw Error(index, "the wavenumber " + toString(oscillator.wavenumber) + " has more than " +
                               std::to_string(mostRotorLevels) + " levels below the top");
      }
      ladder.levels.push_back(static_cast<std::int64_t>(at));
    }
    ladder.addsNothing = ladder.levels.empty();
    return ladder;
  }

  // A rotor's levels up to the top: every one whose energy is at most one
  // cell past the top cell's, each rounded on its own; those past the top
  // cell add nothing.
  CellLadder rotorLadder(std::size_t index, const Oscillator& rotor) {
    const std::optional<Units> highest = productPlus(cell_.units(), Units{topCell_} + 1);
    const Units reach = highest ? *highest : std::numeric_limits<Units>::max();
    // A placing without a cache of its caller's keeps one of its own.
    std::optional<RotorLevelCache> own;
    RotorLevelCache* cache = cache_ != nullptr ? cache_ : &own.emplace();
    const std::vector<RotorLevel>* levelsFound = nullptr;
    try {
      levelsFound = &cache->levelsOf(index, rotor, reach);
    } catch (const Error& refusal) {
      throw Error(index, refusal.reason());
    }
    const std::vector<RotorLevel>& levels = *levelsFound;
    CellLadder ladder;
    ladder.levels.reserve(levels.size());
    ladder.weights.reserve(levels.size());
    for (const RotorLevel& level : levels) {
      const Units at = placeWithin(level.energy, level.bound);
      if (at > topCell_) continue;
      ladder.levels.push_back(static_cast<std::int64_t>(at));
      ladder.weights.push_back(level.states);
    }
    // Rounded from the ends of their bounds, neighbours may change places.
    if (!levels.empty() && levels.front().bound != 0 && !std::is_sorted(ladder.levels.begin(), ladder.levels.end())) {
      sortLevels(ladder);
    }
    ladder.addsNothing = ladder.levels.empty();
    return ladder;
  }

  Decimal cell_;
  std::int64_t topCell_;
  Rounding rounding_;
  bool unboundedIsError_;
  HarmonicRule harmonic_;
  MoleculeOnCells& molecule_;
  RotorLevelCache* cache_;
};

}  // namespace

Decimal symmetryNumberOf(const Oscillator& oscillator) {
  return std::visit(
      [](const auto& kind) -> Decimal {
        if constexpr (requires { kind.sigma; }) {
          return kind.sigma;
        } else {
          return Decimal(1);
        }
      },
      oscillator);
}

Count symmetryDivisorOf(std::span<const Oscillator> molecule) {
  Count divisor = 1;
  for (std::size_t index = 0; index < molecule.size(); ++index) {
    const Decimal sigma = symmetryNumberOf(molecule[index]);
    const auto whole = static_cast<Count>(sigma.units() / Decimal::unitsPerOne);
    if (whole > 1 && divisor > ~std::uint64_t{0} / whole) {
      throw Error(index, "the product of the symmetry numbers passes 2^64 - 1");
    }
    divisor *= whole;
  }
  return divisor;
}

Units cellOf(Units units, Units cell, Rounding rounding) {
  assert(units >= 0 && cell > 0);
  const Units below = units / cell;
  const Units left = units % cell;
  switch (rounding) {
    case Rounding::down: return below;
    case Rounding::up: return left == 0 ? below : below + 1;
    case Rounding::nearest: return left >= cell - left ? below + 1 : below;
  }
  return below;
}

Count levelWork(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell) {
  // The levels go one cell past the top, as the placing makes them.
  const std::optional<Units> highest = productPlus(cell.units(), Units{topCell} + 1);
  const Units reach = highest ? *highest : std::numeric_limits<Units>::max();
  Count work = 0;
  for (std::size_t index = 0; index < molecule.size(); ++index) {
    const Oscillator& oscillator = molecule[index];
    // Only a rotor's levels are made before the count: a hindered rotor's
    // solved, the others' listed and sorted.
    enum class Made { none, solved, listed };
    const Made made = detail::forEachKind(
        oscillator, [](const Harmonic&) { return Made::none; }, [](const Morse&) { return Made::none; },
        [](const Levels&) { return Made::none; }, [](const Rotor&) { return Made::listed; },
        [](const LinearRotor&) { return Made::listed; }, [](const SymmetricTop&) { return Made::listed; },
        [](const HinderedRotor&) { return Made::solved; }, [](const ClassicalTop&) { return Made::none; });
    const bool hindered = made == Made::solved;
    if (made == Made::none || isClassical(oscillator)) continue;
    std::visit([&](const auto& values) { checkValues(values, index); }, oscillator);
    double more = 0;
    if (hindered) {
      try {
        more = solveWork(std::get<HinderedRotor>(oscillator),
                         static_cast<double>(reach) / static_cast<double>(Decimal::unitsPerOne));
      } catch (const Error& refusal) {
        if (refusal.oscillator()) throw;
        throw Error(index, refusal.reason());
      }
    } else {
      const double levels = rotorLevelEstimate(oscillator, reach);
      more = levels * (std::log2(levels + 1) + 1);
    }
    const Count counted = more < 1e38 ? static_cast<Count>(more) : ~Count{0};
    work = work > ~Count{0} - counted ? ~Count{0} : work + counted;
  }
  return work;
}

MoleculeOnCells placeOnCells(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell,
                             Rounding rounding, bool unboundedIsError, HarmonicRule harmonic, RotorLevelCache* cache) {
  MoleculeOnCells placed;
  Placer placer(cell, topCell, rounding, unboundedIsError, harmonic, placed, cache);
  for (std::size_t index = 0; index < molecule.size(); ++index) {
    std::visit([&](const auto& oscillator) { checkValues(oscillator, index); }, molecule[index]);
    CellLadder ladder = std::visit([&](const auto& oscillator) { return placer(index, oscillator); }, molecule[index]);
    if (!ladder.addsNothing) placed.ladders.push_back(std::move(ladder));
  }
  return placed;
}

}  // namespace vibcnt::detail
