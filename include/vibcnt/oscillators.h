#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/count.h"
#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"

// The kinds of oscillator a molecule is made of, and their levels.
namespace vibcnt {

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

}  // namespace vibcnt
