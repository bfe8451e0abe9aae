#include "library/cell_ladder.h"

#include "library/each_kind.h"
#include "library/energy_units.h"
#include "library/hindered_rotor.h"
#include "library/rotor_constant.h"
#include "library/rotor_levels.h"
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

// A degeneracy, a symmetry number, a fold: a whole number from 1 to `most`.
void checkWholeFromOne(Decimal value, const char* what, std::int64_t most, std::optional<std::size_t> index) {
  if (!wholeNumberOf(value, 1, most)) {
    throw Error(index, std::string("the ") + what + " " + toString(value) + " is not a whole number from 1 to " +
                           std::to_string(most));
  }
}

void checkDegeneracy(Decimal degeneracy, std::optional<std::size_t> index) {
  checkWholeFromOne(degeneracy, "degeneracy", std::numeric_limits<std::int32_t>::max(), index);
}

// The checks of an oscillator that need no grid, made where it is counted
// and where it is made.
void checkValues(const Harmonic& oscillator, std::optional<std::size_t> index) {
  if (oscillator.wavenumber.units() <= 0) {
    throw Error(index, "the wavenumber " + toString(oscillator.wavenumber) + " is not > 0");
  }
  checkDegeneracy(oscillator.degeneracy, index);
}

void checkValues(const Morse& oscillator, std::optional<std::size_t> index) {
  const Units we = oscillator.we.units();
  if (we <= 0) throw Error(index, "the we " + toString(oscillator.we) + " is not > 0");
  checkDegeneracy(oscillator.degeneracy, index);
  Units thrice = 0;
  if (oscillator.wexe.units() > 0 && (__builtin_mul_overflow(oscillator.wexe.units(), 3, &thrice) || thrice > we)) {
    throw Error(index, "the wexe " + toString(oscillator.wexe) + " is above we / 3: the ladder has no level above 0");
  }
}

void checkValues(const Levels& oscillator, std::optional<std::size_t> index) {
  if (oscillator.energies.empty()) throw Error(index, "no levels are given");
  std::optional<Decimal> before;
  for (const Decimal energy : oscillator.energies) {
    if (energy.units() <= 0) throw Error(index, "the level " + toString(energy) + " is not > 0");
    if (before && energy < *before) {
      throw Error(index, "the level " + toString(energy) + " is below the one before it, " + toString(*before));
    }
    before = energy;
  }
}

void checkPositive(Decimal value, const char* what, std::optional<std::size_t> index) {
  if (value.units() <= 0) throw Error(index, std::string("the ") + what + " " + toString(value) + " is not > 0");
}

void checkSymmetryNumber(Decimal sigma, std::optional<std::size_t> index) {
  checkWholeFromOne(sigma, "symmetry number", std::numeric_limits<std::int32_t>::max(), index);
}

// A constant, or the moment of inertia in its place: one of them, > 0.
void checkConstant(Decimal constant, const std::optional<Decimal>& inertia, const char* name, const char* inertiaName,
                   std::optional<std::size_t> index) {
  if (!inertia) {
    checkPositive(constant, name, index);
    return;
  }
  if (constant.units() != 0) throw Error(index, std::string("give ") + name + " or " + inertiaName + ", not both");
  checkPositive(*inertia, inertiaName, index);
}

void checkValues(const Rotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

void checkValues(const LinearRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

void checkValues(const HinderedRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
  if (rotor.barrier.has_value() == !rotor.cosines.empty()) {
    throw Error(index, "a hindered rotor's potential is a barrier V0 and its fold, or a Fourier series, one of them");
  }
  if (!rotor.sines.empty() && rotor.cosines.empty()) throw Error(index, "sines come with the cosines");
  if (rotor.barrier) {
    if (rotor.barrier->units() < 0) throw Error(index, "the barrier V0 " + toString(*rotor.barrier) + " is below 0");
    checkWholeFromOne(rotor.fold, "fold", 1000, index);
  }
  if (rotor.cosines.size() > 1001 || rotor.sines.size() > 1000) {
    throw Error(index, "a Fourier series of more than 1000 terms");
  }
}

void checkValues(const ClassicalTop& top, std::optional<std::size_t> index) {
  const int given = (top.inertiaA ? 1 : 0) + (top.inertiaB ? 1 : 0) + (top.inertiaC ? 1 : 0);
  if (given != 0 && given != 3) {
    throw Error(index, "a top given by its moments of inertia takes all three, IA, IB and IC");
  }
  checkConstant(top.a, top.inertiaA, "A", "IA", index);
  checkConstant(top.b, top.inertiaB, "B", "IB", index);
  checkConstant(top.c, top.inertiaC, "C", "IC", index);
  checkSymmetryNumber(top.sigma, index);
}

void checkValues(const SymmetricTop& top, std::optional<std::size_t> index) {
  if (top.inertiaA.has_value() != top.inertiaB.has_value()) {
    throw Error(index, "a top given by its moments of inertia takes both, IA and IB");
  }
  checkConstant(top.a, top.inertiaA, "A", "IA", index);
  checkConstant(top.b, top.inertiaB, "B", "IB", index);
  checkSymmetryNumber(top.sigma, index);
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

namespace vibcnt {

bool isClassical(const Oscillator& oscillator) {
  return detail::forEachKind(
      oscillator, [](const Harmonic&) { return false; }, [](const Morse&) { return false; },
      [](const Levels&) { return false; }, [](const Rotor& free) { return free.classical; },
      [](const LinearRotor& linear) { return linear.classical; }, [](const SymmetricTop&) { return false; },
      [](const HinderedRotor&) { return false; }, [](const ClassicalTop&) { return true; });
}

namespace {

// d copies of one ladder's levels (ascending, each energy once): every sum
// of one level of each, exact, merged by energy, up to `highest`.
std::map<detail::Units, Count> levelsOfCopies(const std::vector<std::pair<detail::Units, Count>>& one, Count copies,
                                              detail::Units highest) {
  std::map<detail::Units, Count> levels(one.begin(), one.end());
  for (Count copy = 1; copy < copies; ++copy) {
    std::map<detail::Units, Count> next;
    for (const auto& [energy, states] : levels) {
      for (const auto& [added, more] : one) {
        if (energy + added > highest) break;
        Count& held = next[energy + added];
        const Count product = states * more;  // small: the ladder's levels are each one state
        held = held > ~Count{0} - product ? ~Count{0} : held + product;
      }
      if (next.size() > detail::mostRotorLevels) {
        detail::refuseTooManyLevels("the oscillator");
      }
    }
    levels = std::move(next);
  }
  return levels;
}

}  // namespace

OscillatorLevels levelsOf(const Oscillator& oscillator, Decimal top, EnergyUnit topUnit) {
  checkOscillator(oscillator);
  if (isClassical(oscillator)) throw Error(std::nullopt, "a classical rotor has no levels");
  using detail::Units;
  if (top.units() < 0) return {{Decimal(0)}, {1}, 1, {Decimal(0)}};
  // The top in units of 10^-18 cm-1, floored.
  const Count topUnits = detail::cellPositionOf(top, topUnit, Decimal::fromUnits(1)).below;
  const Units highest = topUnits > static_cast<Count>(std::numeric_limits<Units>::max())
                            ? std::numeric_limits<Units>::max()
                            : static_cast<Units>(topUnits);
  // The levels of one copy, with their states, ascending and each energy once.
  std::vector<std::pair<Units, Count>> one{{0, 1}};
  // A solved or converted level's bound, by energy; none is 0, exact.
  std::map<Units, Units> bounds;
  Count copies = 1;
  Count divisor = 1;
  const auto addLevel = [&](Units energy, Count states, Units bound = 0) {
    if (bound > 0) bounds[energy] = std::max(bounds[energy], bound);
    if (one.back().first == energy) {
      one.back().second += states;
      return;
    }
    if (one.size() > detail::mostRotorLevels) {
      detail::refuseTooManyLevels("the oscillator");
    }
    one.emplace_back(energy, states);
  };
  const auto rotorLevels = [&](const auto&) {
    for (const detail::RotorLevel& level : detail::rotorLevels(oscillator, highest))
      addLevel(level.energy, level.states, level.bound);
    divisor = static_cast<Count>(detail::symmetryNumberOf(oscillator).units() / Decimal::unitsPerOne);
  };
  detail::forEachKind(
      oscillator,
      [&](const Harmonic& harmonic) {
        const auto d = static_cast<Count>(harmonic.degeneracy.units() / Decimal::unitsPerOne);
        // C(n + d - 1, d - 1) from C(n + d - 2, d - 1) as w (n + d - 1) / n.
        Count ways = 1;
        for (Units n = 1;; ++n) {
          const std::optional<Units> energy = detail::productPlus(harmonic.wavenumber.units(), n);
          if (!energy || *energy > highest) break;
          const auto m = static_cast<Count>(n) + d - 1;
          if (ways > ~Count{0} / m) throw Error(std::nullopt, "a level holds 2^128 or more states");
          ways = ways * m / static_cast<Count>(n);
          addLevel(*energy, ways);
        }
      },
      [&](const Morse& morse) {
        copies = static_cast<Count>(morse.degeneracy.units() / Decimal::unitsPerOne);
        const Units we = morse.we.units();
        const Units wexe = morse.wexe.units();
        for (Units v = 1; wexe <= 0 || wexe * (2 * v + 1) <= we; ++v) {
          const std::optional<Units> rise = detail::productPlus(we, v);
          const std::optional<Units> fall = detail::productPlus(wexe, v * (v + 1));
          if (!rise || !fall || *rise - *fall > highest) break;
          addLevel(*rise - *fall, 1);
        }
      },
      [&](const Levels& given) {
        for (const Decimal energy : given.energies) {
          if (energy.units() <= highest) addLevel(energy.units(), 1);
        }
      },
      [&](const Rotor& r) { rotorLevels(r); }, [&](const LinearRotor& r) { rotorLevels(r); },
      [&](const SymmetricTop& r) { rotorLevels(r); }, [&](const HinderedRotor& r) { rotorLevels(r); },
      // Refused above: a classical rotor has no levels.
      detail::Ignoring<ClassicalTop>{});
  OscillatorLevels result;
  result.divisor = divisor;
  for (const auto& [energy, states] : levelsOfCopies(one, copies, highest)) {
    result.energies.push_back(Decimal::fromUnits(energy));
    result.states.push_back(states);
    const auto bound = bounds.find(energy);
    result.bounds.push_back(Decimal::fromUnits(bound == bounds.end() ? 0 : bound->second));
  }
  return result;
}

double zeroPointEnergy(const HinderedRotor& rotor) {
  checkOscillator(rotor);
  return detail::solveHinderedRotor(rotor, 0).zeroPoint;
}

void checkOscillator(const Oscillator& oscillator) {
  std::visit([](const auto& values) { detail::checkValues(values, std::nullopt); }, oscillator);
}

}  // namespace vibcnt
