#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"

// The exact direct count of the vibrational states of any molecule.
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

// A whole number of states, exact.
__extension__ typedef unsigned __int128 Count;

// The harmonic oscillator: levels v * wavenumber for v = 0, 1, 2, ...
// A degeneracy d stands for d identical oscillators, as in spectroscopy.
// The quantum is rounded to cells once; its levels are its multiples.
struct Harmonic {
  Decimal wavenumber;     // cm-1, > 0
  Decimal degeneracy{1};  // a whole number >= 1
};

// The Morse oscillator: levels E(v) = we * v - wexe * v * (v + 1) above v = 0,
// each rounded to a cell on its own. With wexe > 0 the levels are
// v = 1 ... floor(we / (2 wexe) - 1/2), the last below the top of the curve;
// with wexe <= 0 every level up to the grid's top. d identical oscillators
// for a degeneracy d, without cross-anharmonicity between them.
struct Morse {
  Decimal we;             // cm-1, > 0
  Decimal wexe;           // cm-1, at most we / 3
  Decimal degeneracy{1};  // a whole number >= 1
};

// An oscillator given by its levels above its ground level, in cm-1: a
// non-decreasing list of numbers > 0; a repeated value is a degenerate level.
struct Levels {
  std::vector<Decimal> energies;
};

// Rotors counted as quantum rotors, their levels from their constants as
// exact products of the decimals as written, every level up to the grid's
// top, each ladder's states divided by its symmetry number sigma (a whole
// number >= 1; the count as a whole is divided by the product of them, see
// StateCount::symmetryDivisor).
//
// A rotor may be given by its moment of inertia I (amu A^2) in place of its
// constant: B = h / (8 pi^2 c I) = 16.857629191640176... / I cm-1, from the
// defined SI constants and the atomic mass constant of CODATA 2018. Its
// levels are then computed in floating point, each with a bound on its
// error (2^-50 of the level, and 10^-18 cm-1), and rounded to cells knowing
// it: a level within its bound of a cell boundary goes, for G low and for
// G high, to the side that keeps the bracket.
//
// A rotor marked classical is a continuous density of states instead: its
// sum of states G(E) in closed form, each cell given the exact integral of
// the density over the energies the cell's rounding takes (nearest
// [(j - 1/2) d, (j + 1/2) d), down [j d, (j + 1) d), up ((j - 1) d, j d] on
// cells of d), a level of real weight. A count with one is a count in
// doubles: it has no exact values, and its G low and G high are rounded
// outward, so that the bracket still holds.
//
// A free rotor of one dimension (an internal free rotor, the K-rotor):
// levels B m^2, m = 0, +-1, +-2, ...: 0 once and each B m^2 twice;
// classical, G(E) = (2 / sigma) sqrt(E / B).
struct Rotor {
  Decimal b;  // cm-1, > 0; 0 where given by inertia
  Decimal sigma{1};
  std::optional<Decimal> inertia{};  // amu A^2, > 0
  bool classical = false;
};

// A linear rotor, two dimensions: levels B J (J + 1), each of 2J + 1 states;
// classical, G(E) = E / (sigma B).
struct LinearRotor {
  Decimal b;  // cm-1, > 0; 0 where given by inertia
  Decimal sigma{1};
  std::optional<Decimal> inertia{};  // amu A^2, > 0
  bool classical = false;
};

// A symmetric top: E = B J (J + 1) + (A - B) K^2 for J = 0, 1, ... and
// K = -J ... J, each (J, K) of the 2J + 1 states of M: a level with K != 0
// counts 2 (2J + 1), one with K = 0 counts 2J + 1. A is the constant of the
// unique axis: A > B prolate, A < B oblate, A = B the spherical top, of
// (2J + 1)^2 states at each J.
struct SymmetricTop {
  Decimal a;  // cm-1, > 0; 0 where given by inertia
  Decimal b;  // cm-1, > 0; 0 where given by inertia
  Decimal sigma{1};
  std::optional<Decimal> inertiaA{};  // amu A^2 of the unique axis, with inertiaB
  std::optional<Decimal> inertiaB{};
};

// A hindered rotor: H = B (-d^2/dphi^2) + V(phi), the potential either
// V0/2 (1 - cos(fold phi)), a barrier V0 >= 0 of `fold` wells, or the
// Fourier series sum_k a_k cos(k phi) + sum_k b_k sin(k phi) (the cosines
// from k = 0, the sines from k = 1), shifted so that its minimum is 0.
// Solved in the free rotor's basis e^(i m phi), grown until every level
// below the top is stable to 10^-6 cm-1; its levels measured from its
// ground level, each a state, within 10^-6 cm-1 and the solver's rounding
// (the bound the bracket keeps); its states divided by sigma.
struct HinderedRotor {
  Decimal b;  // cm-1, > 0; 0 where given by inertia
  Decimal sigma{1};
  std::optional<Decimal> inertia{};  // amu A^2, > 0
  std::optional<Decimal> barrier{};  // V0, cm-1, with fold
  Decimal fold{0};                   // a whole number >= 1, with the barrier
  std::vector<Decimal> cosines{};    // a0, a1, ..., cm-1
  std::vector<Decimal> sines{};      // b1, b2, ..., cm-1
};

// A top of three constants A, B, C (an asymmetric one, or any top taken as
// classical), three dimensions, always classical:
// G(E) = (4 / (3 sigma)) E^(3/2) / sqrt(A B C).
struct ClassicalTop {
  Decimal a;  // cm-1, > 0; 0 where given by inertia
  Decimal b;
  Decimal c;
  Decimal sigma{1};
  std::optional<Decimal> inertiaA{};  // amu A^2, all three or none
  std::optional<Decimal> inertiaB{};
  std::optional<Decimal> inertiaC{};
};

using Oscillator = std::variant<Harmonic, Morse, Levels, Rotor, LinearRotor, SymmetricTop, HinderedRotor, ClassicalTop>;

// Whether an oscillator is a classical rotor, a density without levels.
VIBCNT_API bool isClassical(const Oscillator& oscillator);

// The rotational constant of a moment of inertia (amu A^2), cm-1:
// h / (8 pi^2 c I) = 16.857629191640176... / I.
VIBCNT_API double rotationalConstantOf(Decimal inertia);

// A hindered rotor's ground level above its potential's minimum, cm-1.
// Throws Error for a rotor checkOscillator refuses.
VIBCNT_API double zeroPointEnergy(const HinderedRotor& rotor);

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

// The units an energy of the grid's top may be given in. With h, c, N_A and
// e exact in SI, each is an exact rational number of cm-1:
//   1 kJ/mol = 10^28 / (602214076 * 662607015 * 299792458) cm-1 (83.5934722...)
//   1 kcal/mol = 4.184 kJ/mol
//   1 eV = 1602176634 * 10^12 / (662607015 * 299792458) cm-1 (8065.54393...)
//   1 Eh = 43597447222071 * 10^9 / (662607015 * 299792458) cm-1 (219474.6313631965...),
//     the hartree of CODATA 2018, 4.3597447222071 * 10^-18 J
enum class EnergyUnit { wavenumber, kilojoulePerMole, kilocaloriePerMole, electronvolt, hartree };

// The unit's name as written after a number: "cm-1", "kJ/mol", "kcal/mol",
// "eV", "hartree".
VIBCNT_API const char* energyUnitName(EnergyUnit unit);
// A rounding's and a harmonic rule's names, as the commands and the module
// take them: "nearest", "down", "up"; "quantum", "levels". None for a name
// that is neither (names in this case only).
VIBCNT_API const char* roundingName(Rounding rounding);
VIBCNT_API std::optional<Rounding> roundingNamed(std::string_view name);
VIBCNT_API const char* harmonicRuleName(HarmonicRule rule);
VIBCNT_API std::optional<HarmonicRule> harmonicRuleNamed(std::string_view name);
// The names a unit is read by, in any case, as the refusals list them:
// "cm-1, 1/cm, kJ/mol, kJ/mole, kcal/mol, kcal/mole, eV, hartree or Eh".
VIBCNT_API const char* energyUnitNames();
// An energy as written: its number, then its unit's name with or without
// blanks between, in any case (cm-1 or 1/cm, kJ/mol or kJ/mole, kcal/mol
// or kcal/mole, eV, hartree or Eh); cm-1 where it names none. The number's
// text is left for the caller to read.
//   "50kJ/mol" -> ("50", kJ/mol)   "1.5 eV" -> ("1.5", eV)   "10000" -> ("10000", cm-1)
//   "38.4KCAL/MOLE" -> ("38.4", kcal/mol)   "0.02Eh" -> ("0.02", hartree)
struct WrittenEnergy {
  std::string_view number;
  EnergyUnit unit;
};
VIBCNT_API WrittenEnergy splitEnergyUnit(std::string_view text);
// An energy in `unit` as cm-1 in a double, the unit's exact rational
// applied in long double: within two units in the last place.
//   (1, kcal/mol) -> 349.7550882...
VIBCNT_API double wavenumbersOf(Decimal energy, EnergyUnit unit);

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

// A molecule or grid the count refuses. what() is the whole message,
// "oscillator 2: ..." for an oscillator (numbered from 1 in the order
// given); reason() is the same without the oscillator's number.
class VIBCNT_API Error : public std::invalid_argument {
 public:
  Error(std::optional<std::size_t> oscillator, const std::string& reason, std::string gridField = {});
  // The index of the oscillator at fault in the molecule, from 0; none for the grid.
  std::optional<std::size_t> oscillator() const { return oscillator_; }
  // For the grid, the field at fault: "cell", "top" or "max-work" (a
  // count past Grid::maxWork).
  const std::string& gridField() const { return gridField_; }
  const std::string& reason() const { return reason_; }

 private:
  std::optional<std::size_t> oscillator_;
  std::string reason_;
  std::string gridField_;
};

// A grid that needs more memory than the count may take; also what a failed
// allocation becomes. The limit is the least of the machine's physical
// memory, the process's address-space and data limits, its control group's
// memory.max and Grid::memoryLimit, and what() names the one that applied:
//   "a grid of 100000001 cells needs 425000004 bytes, more than the
//    307200000 bytes of the address-space limit (ulimit -v)"
class VIBCNT_API GridTooLarge : public std::runtime_error {
 public:
  GridTooLarge(Count cells, Count bytes, std::uint64_t limit, bool limitIsPhysicalMemory);
  // bytes 0: an allocation within the limit that the system refused;
  // 2^128 - 1: more than that many.
  GridTooLarge(Count cells, Count bytes, std::uint64_t limit, const std::string& limitName);
  Count cells() const { return cells_; }
  Count bytes() const { return bytes_; }
  std::uint64_t limit() const { return limit_; }
  const std::string& limitName() const { return limitName_; }

 private:
  Count cells_;
  Count bytes_;
  std::uint64_t limit_ = 0;
  std::string limitName_;
};

// A count that Grid::cancelled ended.
class VIBCNT_API Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("the count was cancelled") {}
};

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

// Throws Error, without an oscillator's number, for an oscillator no grid
// can count: a wavenumber or we not > 0, a degeneracy that is not a whole
// number from 1 to 2147483647, a wexe above we / 3, levels that are none,
// not > 0 or decreasing. countStates makes the same checks, with the same
// reasons, before the ones that need its grid.
//   Morse{1000, 400} -> "the wexe 400 is above we / 3: the ladder has no level above 0"
VIBCNT_API void checkOscillator(const Oscillator& oscillator);

// One oscillator's levels from its ground level (E = 0) up to `top` (in
// topUnit, converted exactly),
// as the count takes them: each level's own energy, exact, and the states
// it stands for before the division by `divisor`, the oscillator's
// symmetry number (1 but for a rotor). A degeneracy d is d identical
// oscillators: a harmonic one's n-th level n * wavenumber holds
// C(n + d - 1, d - 1) states, and d Morse ladders' sums are their levels.
// Throws Error for an oscillator checkOscillator refuses, for a classical
// rotor (it has no levels), or for more than
// 2^21 levels below the top.
//   Harmonic{1000, 2}, top 2500 -> (0, 1), (1000, 2), (2000, 3)
struct OscillatorLevels {
  std::vector<Decimal> energies;
  std::vector<Count> states;
  Count divisor = 1;
  // Each level's bound: the true level lies within energy +- bound; 0 for
  // a level held exactly (a hindered rotor's are solved, a rotor's from a
  // moment of inertia converted).
  std::vector<Decimal> bounds;
};
VIBCNT_API OscillatorLevels levelsOf(const Oscillator& oscillator, Decimal top,
                                     EnergyUnit topUnit = EnergyUnit::wavenumber);

// All the decimal digits of a count.  0 -> "0"   2^64 -> "18446744073709551616"
VIBCNT_API std::string toString(Count count);

}  // namespace vibcnt
