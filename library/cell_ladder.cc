#include "library/cell_ladder.h"

#include <cassert>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace vibcnt::detail {
namespace {

using Units = Decimal::Units;

const char* roundingName(Rounding rounding) {
  switch (rounding) {
    case Rounding::nearest: return "nearest";
    case Rounding::down: return "down";
    case Rounding::up: return "up";
  }
  return "";
}

// How many copies a degeneracy stands for.
// requires a degeneracy checkDegeneracy takes
std::int64_t copiesOf(Decimal degeneracy) {
  return static_cast<std::int64_t>(degeneracy.units() / Decimal::unitsPerOne);
}

void checkDegeneracy(Decimal degeneracy, std::optional<std::size_t> index) {
  const Units units = degeneracy.units();
  if (units < Decimal::unitsPerOne || units % Decimal::unitsPerOne != 0 ||
      units / Decimal::unitsPerOne > std::numeric_limits<std::int32_t>::max()) {
    throw Error(index, "the degeneracy " + toString(degeneracy) + " is not a whole number from 1 to 2147483647");
  }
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

// What placing one oscillator on the cells keeps track of.
class Placer {
 public:
  Placer(Decimal cell, std::int64_t topCell, Rounding rounding, bool unboundedIsError, MoleculeOnCells& molecule)
      : cell_(cell), topCell_(topCell), rounding_(rounding), unboundedIsError_(unboundedIsError), molecule_(molecule) {}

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
  Decimal cell_;
  std::int64_t topCell_;
  Rounding rounding_;
  bool unboundedIsError_;
  MoleculeOnCells& molecule_;
};

}  // namespace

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

MoleculeOnCells placeOnCells(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell,
                             Rounding rounding, bool unboundedIsError) {
  MoleculeOnCells placed;
  Placer placer(cell, topCell, rounding, unboundedIsError, placed);
  for (std::size_t index = 0; index < molecule.size(); ++index) {
    std::visit([&](const auto& oscillator) { checkValues(oscillator, index); }, molecule[index]);
    CellLadder ladder = std::visit([&](const auto& oscillator) { return placer(index, oscillator); }, molecule[index]);
    if (!ladder.addsNothing) placed.ladders.push_back(std::move(ladder));
  }
  return placed;
}

}  // namespace vibcnt::detail

namespace vibcnt {

void checkOscillator(const Oscillator& oscillator) {
  std::visit([](const auto& values) { detail::checkValues(values, std::nullopt); }, oscillator);
}

}  // namespace vibcnt
