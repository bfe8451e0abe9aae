#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "library/models/cell_ladder.h"
#include "vibcnt/decimal.h"
#include "vibcnt/grid.h"

// Placing one oscillator after another on the cells of a grid: what each
// kind's ladderOf (in its model's file) takes to round its levels to
// cells, and what it tells the molecule placed.
namespace vibcnt::detail {

// The cell of a level of `units` on cells of `cell` units, under `rounding`.
// Every level is > 0, so nearest rounds a tie up.
//   (150, 100): nearest 2, down 1, up 2   (149, 100): nearest 1   (200, 100): 2 by all
// requires units >= 0, cell > 0
Decimal::Units cellOf(Decimal::Units units, Decimal::Units cell, Rounding rounding);

class LadderPlacing {
 public:
  LadderPlacing(Decimal cell, std::int64_t topCell, Rounding rounding, bool unboundedIsError, HarmonicRule harmonic,
                MoleculeOnCells& molecule, RotorLevelCache* cache)
      : cell_(cell),
        topCell_(topCell),
        rounding_(rounding),
        unboundedIsError_(unboundedIsError),
        harmonic_(harmonic),
        molecule_(molecule),
        cache_(cache) {}

  Decimal cell() const { return cell_; }
  std::int64_t topCell() const { return topCell_; }
  HarmonicRule harmonicRule() const { return harmonic_; }

  // The cell of a level, and whether the level fell between cells.
  Decimal::Units place(Decimal::Units units);
  // The cell of a level known within +- bound: to the nearest as it is,
  // and rounded down from its lowest, up from its highest, so that the
  // bracket keeps the true level on its side.
  Decimal::Units placeWithin(Decimal::Units units, Decimal::Units bound);
  // A level of a ladder without end in cell 0: its states would have no end.
  // Returns false where that only makes the molecule unbounded.
  bool refuseEndlessAtZero(std::size_t index, const std::string& what);
  // A rotor's levels up to the top: every one whose energy is at most one
  // cell past the top cell's, each rounded on its own; those past the top
  // cell add nothing. Its levels made once for the molecule's placings
  // where the caller keeps a cache of them.
  CellLadder rotorLadder(std::size_t index, const Oscillator& rotor);
  // A classical rotor has no levels: its cells come with the real count.
  static CellLadder densityOnly();

 private:
  Decimal cell_;
  std::int64_t topCell_;
  Rounding rounding_;
  bool unboundedIsError_;
  HarmonicRule harmonic_;
  MoleculeOnCells& molecule_;
  RotorLevelCache* cache_;
};

}  // namespace vibcnt::detail
