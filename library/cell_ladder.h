#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vibcnt/count.h"
#include "vibcnt/grid.h"
#include "vibcnt/oscillators.h"

// An oscillator as the count sees it: its levels as whole numbers of cells.
namespace vibcnt::detail {

// The cell of a level of `units` on cells of `cell` units, under `rounding`.
// Every level is > 0, so nearest rounds a tie up.
//   (150, 100): nearest 2, down 1, up 2   (149, 100): nearest 1   (200, 100): 2 by all
// requires units >= 0, cell > 0
Decimal::Units cellOf(Decimal::Units units, Decimal::Units cell, Rounding rounding);

// One oscillator on the grid, `copies` times over (its degeneracy).
//   harmonic: levels v * quantum, v = 0, 1, ...; quantum >= 1
//   ladder: its levels in cells, ascending, at most the top cell; may hold 0
//   weights: the states of each level, where not 1 each (a rotor's)
struct CellLadder {
  bool harmonic = false;
  std::int64_t quantum = 0;
  std::vector<std::int64_t> levels;
  std::vector<Count> weights;
  std::int64_t copies = 1;
  bool addsNothing = false;  // every level above the top
};

// The molecule on a grid of cells 0 ... topCell, its levels rounded by
// `rounding`. A harmonic quantum, or a level of a ladder without end, that
// rounds to cell 0 is an error when `unboundedIsError`; otherwise the
// result says unbounded. offCells tells whether any level fell between
// cells (was rounded at all).
struct MoleculeOnCells {
  std::vector<CellLadder> ladders;
  bool unbounded = false;
  std::size_t unboundedBy = 0;  // the first oscillator that makes it so
  bool offCells = false;
};

// The most levels one rotor may have below the top: a constant so small
// that it has more is a rotor to count as a classical one. Each level is
// held with its states and bound, 48 bytes, and sorted with as much again
// beside it: 2^21 of them are 200 MB, whatever the grid.
inline constexpr std::size_t mostRotorLevels = std::size_t{1} << 21;

// A rotor's levels above its ground level, in units of 10^-18 cm-1, at
// most `highest`, ascending, with the states of each (not divided by sigma).
struct RotorLevel {
  Decimal::Units energy;
  Count states;
  Decimal::Units bound = 0;  // the true level lies within energy +- bound
};
std::vector<RotorLevel> rotorLevels(const Oscillator& rotor, Decimal::Units highest);

// About how many levels a rotor has up to `highest` units, from its
// constants; 0 for an oscillator that is no rotor.
double rotorLevelEstimate(const Oscillator& rotor, Decimal::Units highest);

// An oscillator's symmetry number: a rotor's sigma, 1 for the others.
Decimal symmetryNumberOf(const Oscillator& oscillator);

// A rotor's constant in units of 10^-18 cm-1, in long double: as given, or
// h / (8 pi^2 c I) from its moment of inertia.
long double constantUnits(Decimal constant, const std::optional<Decimal>& inertia);

// The product of the oscillators' symmetry numbers; Error past 2^64 - 1.
Count symmetryDivisorOf(std::span<const Oscillator> molecule);

// The work of making the rotors' levels once, as the count's estimate
// counts it: n log2 n for a rotor of n levels (made and sorted), a hindered
// rotor's solve its multiply-adds. Throws Error for a rotor the count
// refuses, naming it. Saturates at 2^128 - 1.
Count levelWork(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell);

// The rotors' levels of one molecule on one grid, made on first use and
// kept for the placings that follow: the bracket places a molecule under
// three roundings, and a rotor's levels are the same under each.
class RotorLevelCache {
 public:
  // rotorLevels(rotor, highest) for the oscillator at `index`, made once.
  const std::vector<RotorLevel>& levelsOf(std::size_t index, const Oscillator& rotor, Decimal::Units highest);

 private:
  std::vector<std::optional<std::vector<RotorLevel>>> made_;
};

// Throws Error for an oscillator the count refuses, naming it. `cache`,
// where given, keeps the rotors' levels between placings of the same
// molecule on the same grid.
MoleculeOnCells placeOnCells(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell,
                             Rounding rounding, bool unboundedIsError, HarmonicRule harmonic = HarmonicRule::quantum,
                             RotorLevelCache* cache = nullptr);

}  // namespace vibcnt::detail
