#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kernel/large_pages.h"
#include "library/models/rotor_levels.h"
#include "vibcnt/count.h"
#include "vibcnt/grid.h"
#include "vibcnt/oscillators.h"

// An oscillator as the count sees it: its levels as whole numbers of cells.
namespace vibcnt::detail {

// A ladder's levels: on large pages, as a rotor's may be hundreds of
// thousands, placed once for each rounding.
using CellLevels = std::vector<std::int64_t, kernel::LargePageAllocator<std::int64_t>>;

// One oscillator on the grid, `copies` times over (its degeneracy).
//   harmonic: levels v * quantum, v = 0, 1, ...; quantum >= 1
//   ladder: its levels in cells, ascending, at most the top cell; may hold 0
//   weights: the states of each level (at least as many), where not 1
//   each (a rotor's)
struct CellLadder {
  bool harmonic = false;
  std::int64_t quantum = 0;
  CellLevels levels;
  // Level k's states, where not 1 each; a rotor's placings share them.
  std::shared_ptr<const LevelWeights> weights;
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

// An oscillator's symmetry number: a rotor's sigma, 1 for the others.
Decimal symmetryNumberOf(const Oscillator& oscillator);

// The product of the oscillators' symmetry numbers; Error past 2^64 - 1.
Count symmetryDivisorOf(std::span<const Oscillator> molecule);

// The work of making the rotors' levels once, as the count's estimate
// counts it: n log2 n for a rotor of n levels (made and sorted), a hindered
// rotor's solve its multiply-adds. Throws Error for a rotor the count
// refuses, naming it. Saturates at 2^128 - 1.
Count levelWork(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell);

// Throws Error for an oscillator the count refuses, naming it. `cache`,
// where given, keeps the rotors' levels between placings of the same
// molecule on the same grid.
MoleculeOnCells placeOnCells(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell,
                             Rounding rounding, bool unboundedIsError, HarmonicRule harmonic = HarmonicRule::quantum,
                             RotorLevelCache* cache = nullptr);

}  // namespace vibcnt::detail
