#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"

// The cells a count is made on, and how levels are placed on them.
namespace vibcnt {

// How a level is moved to a cell: to the nearest (ties away from zero), the
// one below, the one above.
enum class Rounding { nearest, down, up };

// How a harmonic oscillator's levels go to cells: its quantum rounded once
// and its levels the quantum's multiples (today's rule, the default), or
// each level v * wavenumber rounded on its own, the other convention in
// use. Under `levels` no quantum is refused for rounding to cell 0 (the
// ladder is generated to the top, so G high stays finite), and d identical
// oscillators are d ladders.
enum class HarmonicRule { quantum, levels };

// How a ladder of levels is added to the count: a pass over the cells for
// each occupied cell, or one exact convolution by number-theoretic
// transforms, O(N log N) for N cells. `automatic` takes the cheaper by a
// cost model measured on this kind of machine (bench/README.md); a harmonic
// oscillator is always its own passes. The counts are the same whichever
// is taken.
enum class LadderMethod { automatic, passes, transform };

// A rounding's and a harmonic rule's names, as the commands and the module
// take them: "nearest", "down", "up"; "quantum", "levels". None for a name
// that is neither (names in this case only).
VIBCNT_API const char* roundingName(Rounding rounding);
VIBCNT_API std::optional<Rounding> roundingNamed(std::string_view name);
VIBCNT_API const char* harmonicRuleName(HarmonicRule rule);
VIBCNT_API std::optional<HarmonicRule> harmonicRuleNamed(std::string_view name);

// Cell j stands for the energy j * cell, j = 0 ... floor(top / cell).
struct Grid {
  Decimal cell{1};  // cm-1, > 0
  Decimal top;      // in topUnit, at least one cell
  // The unit of the top; the top cell is floor(top / cell) computed exactly
  // with the unit's rational, so the rounding to cells stays exact.
  EnergyUnit topUnit = EnergyUnit::wavenumber;
  Rounding rounding = Rounding::nearest;
  HarmonicRule harmonic = HarmonicRule::quantum;
  LadderMethod ladders = LadderMethod::automatic;
  std::uint64_t memoryLimit = 0;  // bytes the count may take; 0: the machine's physical memory
  // How many counts of this size the caller will hold at once (a rate's
  // reactant and transition state: 2): each may take that share of the
  // limit, so that the second is not refused after the first is made.
  std::uint32_t countsAtOnce = 1;
  // The most cell updates the count may make, as estimated before it
  // starts: each pass over the cells is one update a cell, for every count
  // the bracket needs. 10^12 is hours of work; a realistic molecule is
  // far below it.
  std::uint64_t maxWork = 1'000'000'000'000;
  // Asked on the counting thread between passes, at least every 2^24 cell
  // updates; true ends the count with Cancelled. Empty: never asked.
  std::function<bool()> cancelled;
};

}  // namespace vibcnt
