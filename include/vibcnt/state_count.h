#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "vibcnt/api.h"
#include "vibcnt/count.h"
#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"
#include "vibcnt/errors.h"
#include "vibcnt/grid.h"
#include "vibcnt/oscillators.h"

// The exact direct count of the vibrational states of any molecule. This
// header gives the whole of it: the oscillators (vibcnt/oscillators.h),
// the grid (vibcnt/grid.h, vibcnt/energy_units.h), the errors
// (vibcnt/errors.h) and the count.
//
//   using vibcnt::Decimal;
//   std::vector<vibcnt::Oscillator> molecule{
//       vibcnt::Harmonic{Decimal(1000)},
//       vibcnt::Harmonic{Decimal(1500), Decimal(2)},           // doubly degenerate
//       vibcnt::Morse{Decimal(3000), Decimal("60")},
//   };
//   vibcnt::Grid grid;
//   grid.top = Decimal(10000);                                 // cells of 1 cm-1
//   vibcnt::StateCount count = vibcnt::countStates(molecule, grid);
//   count.exactSum(2000);   // 5: the ground state, 1000, the two of 1500, 2000
//   count.exactStates(3000); // 4: 3 * 1000, 1500 + 1500 three ways
//
// Limits: the counts are exact while their sum of states is below
// 2^128 - 1; from the first cell where it is not (exactCells()), values are
// rounded to doubles: a cell whose states reach 2^128 - 1 goes on in
// doubles from the exact counts below it, each rounded once, within a
// relative (2p + 1) 2^-53 of the exact count (p the passes over the cells:
// one a copy of a harmonic oscillator, one a cell a ladder's levels
// occupy), and a sum within that and 2^-53 more for each cell it adds past
// its exact range. A grid is refused before anything is
// allocated when it needs more memory than the machine has, or than a limit
// of the caller's.
namespace vibcnt {

// The columns of a count, each a value per cell.
enum class Column {
  energy,   // j * cell, cm-1
  states,   // the states of the cell; cell 0 holds the ground state
  density,  // states / cell, per cm-1
  sum,      // states of cells 0 ... j, the ground state included
  sumLow,   // the sum with every level rounded up: at or below the true sum
  sumHigh,  // the sum with every level rounded down: at or above the true sum
};

struct Molecule;

// The count of one molecule on one grid.
//
// With a classical rotor the count is real: every column is a double, no
// value is exact (exactCells() is 0, exact() none), and G low and G high
// are the discretised bracket's sums rounded outward by a bound on every
// rounding made, so that G low <= the true sum <= G high still holds
// wherever the count of the other oscillators is exact (below 2^128 - 1).
class VIBCNT_API StateCount {
 public:
  StateCount(StateCount&&) noexcept;
  StateCount& operator=(StateCount&&) noexcept;
  ~StateCount();

  std::size_t cells() const;  // floor(top / cell) + 1
  Decimal cell() const;
  Decimal energy(std::size_t j) const;  // j * cell, exact

  // Cells 0 ... exactCells() - 1 are exact in every column but density;
  // from there on the values of some column are those of a count over
  // doubles.
  std::size_t exactCells() const;
  // The cells from 0 that one column is exact in, each up to its own
  // overflow: a sum until it would pass 2^128 - 1, the states of a cell
  // past that too, until a cell's own states would. energy: every cell;
  // density: the states'; sumHigh without a finite value: every cell.
  std::size_t exactCells(Column column) const;

  // The exact value of cell j, while it is in the exact range of its
  // column, before the division by symmetryDivisor(); none past it, and
  // none for sumHigh where it has no finite value.
  // requires j < cells(), and column one of states, sum, sumLow, sumHigh
  std::optional<Count> exact(Column column, std::size_t j) const;
  std::optional<Count> exactStates(std::size_t j) const { return exact(Column::states, j); }
  std::optional<Count> exactSum(std::size_t j) const { return exact(Column::sum, j); }

  // The value of cell j as a double: an exact value correctly rounded
  // (ties to even), NaN for sumHigh where it has no finite value.
  // requires j < cells()
  double value(Column column, std::size_t j) const;

  // Every cell's value of one column, in order, into `out`.
  // requires out.size() == cells()
  void fill(Column column, std::span<double> out) const;

  // What every count is multiplied by: the molecule's ground electronic
  // degeneracy, 1 for a count of oscillators alone.
  std::uint32_t multiplier() const;
  // What every count is divided by: the product of the rotors' symmetry
  // numbers, 1 without them. exact() gives the whole count before the
  // division; value() and fill() divide, an exact count's quotient
  // correctly rounded.
  Count symmetryDivisor() const;

  // Whether G high has a finite value: false where rounding down puts a
  // harmonic quantum, or a level of a ladder without end, in cell 0.
  bool sumHighBounded() const;
  // Where it has none, the index of the first oscillator that makes it so.
  std::optional<std::size_t> sumHighUnboundedBy() const;
  // Whether every level is a whole number of cells, so that low, count and
  // high are one count: never with a classical rotor.
  bool levelsOnCells() const;
  // Whether a classical rotor made the count real.
  bool real() const;
  // Whether two of sum, sumLow and sumHigh are one count, the same values
  // in every cell: where the levels lie on cells, and for the side of the
  // bracket the rounding itself is (sumHigh for down, sumLow for up).
  bool sameCount(Column a, Column b) const;

 private:
  struct Impl;
  friend VIBCNT_API StateCount countStates(std::span<const Oscillator>, const Grid&);
  friend VIBCNT_API StateCount countStates(const Molecule&, const Grid&);
  explicit StateCount(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Counts the states of `molecule` on `grid`: with the levels rounded as
// `grid.rounding` says, and twice more for the bracket (rounded down and
// up) where the levels do not all lie on cells. A level above the top adds
// nothing. Throws Error for a molecule or grid it refuses, GridTooLarge for
// a grid past the memory it may take, Cancelled where Grid::cancelled says
// so. d identical harmonic oscillators are d passes, or one ladder whose
// n-th level holds C(n + d - 1, d - 1) states, whichever takes fewer
// passes.
VIBCNT_API StateCount countStates(std::span<const Oscillator> molecule, const Grid& grid);

// The same for a molecule read from a file (vibcnt/molecule.h): its
// oscillators' count, every value times its ground electronic degeneracy.
// The exact ranges end where a product would pass 2^128 - 1.
VIBCNT_API StateCount countStates(const Molecule& molecule, const Grid& grid);

}  // namespace vibcnt
