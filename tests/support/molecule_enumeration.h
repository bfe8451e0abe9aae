#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "vibcnt/state_count.h"

// The reference the library's counts are held to: every state of a
// molecule walked one by one, from its oscillators' levels as given.
namespace vibcnt {

using Units = Decimal::Units;

// Each oscillator as a list of its levels above its ground level, as exact
// units, with the cell each of them lands in under a rounding rule.
struct ReferenceOscillator {
  std::vector<Units> levels;  // true energies, ascending
  std::vector<Units> cells;   // the cell of each, under the rule
};

Units roundToCell(Units units, Units cell, Rounding rounding);

// The levels of every oscillator of `molecule` up to twice the grid's top,
// each degenerate one as its copies; the harmonic quantum rounded once, its
// levels the multiples of that.
std::vector<ReferenceOscillator> referenceOf(const std::vector<Oscillator>& molecule, const Grid& grid,
                                             Rounding rounding);

// Walks every combination of levels whose cells add up to at most topCell
// and whose true energy is at most topEnergy, from oscillator `at` on,
// handing each to `visit` with its cells and its true energy.
void walkStates(const std::vector<ReferenceOscillator>& oscillators, std::size_t at, Units cells, Units energy,
                Units topCell, Units topEnergy, const std::function<void(Units, Units)>& visit);

// The states of each cell, counted one by one.
std::vector<std::uint64_t> enumeratedStates(const std::vector<Oscillator>& molecule, const Grid& grid,
                                            Rounding rounding);

// The true sum of states at each cell's energy j * cell, from the levels as given.
std::vector<std::uint64_t> enumeratedTrueSums(const std::vector<Oscillator>& molecule, const Grid& grid);

// The true energy of every state at or below `topEnergy` units.
std::vector<Units> enumeratedTrueEnergies(const std::vector<Oscillator>& molecule, const Grid& grid, Units topEnergy);

// The states of each cell from oscillators given state by state: each of
// `rotors` a list of its states' exact energies (units), every state once,
// rounded to cells one by one; and a harmonic oscillator of `wavenumber`
// units (none: 0), its quantum rounded once and its levels the quantum's
// multiples. The oscillators combine by every choice of one state each.
std::vector<Count> enumeratedCells(const std::vector<std::vector<Units>>& rotors, Units wavenumber, Units cell,
                                   std::size_t cells, Rounding rounding);

// Whether `count` equals the enumeration of enumeratedCells cell by cell:
// its states and G under its rounding rule, G low with the levels rounded
// up, G high down, and G over the symmetry divisor as a double; the first
// cell that differs where it does not.
::testing::AssertionResult countEqualsEnumeration(const StateCount& count,
                                                  const std::vector<std::vector<Units>>& rotors, Units wavenumber,
                                                  Units cell, Rounding rounding);

}  // namespace vibcnt
