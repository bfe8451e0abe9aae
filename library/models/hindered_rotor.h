#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "library/models/classical_density.h"
#include "library/models/line_grammar.h"
#include "library/models/rotor_levels.h"
#include "vibcnt/oscillators.h"
#include "vibcnt/thermo.h"

// The hindered rotor H = B (-d^2/dphi^2) + V(phi), solved in the free
// rotor's basis e^(i m phi).
namespace vibcnt::detail {

// Its line of the molecule file:
//   hindered B=CM1 | I=AMUA2  V0=CM1 fold=N | cos=A0,A1,... [sin=B1,...] [sigma=N]
// (classical is known, to be refused: its levels are solved)
inline constexpr std::string_view hinderedLineNames[] = {"b", "i", "v0", "fold", "cos", "sin", "sigma"};
inline constexpr std::string_view hinderedLineFlags[] = {"classical"};
inline constexpr LineGrammar hinderedLine{"hindered", hinderedLineNames, hinderedLineFlags};

struct CellLadder;
class LadderPlacing;
struct OneCopyLevels;

// Throws Error for values no grid can count, naming the oscillator at
// `index` where one is given (checkOscillator gives the reasons).
void checkValues(const HinderedRotor& rotor, std::optional<std::size_t> index);

// What the solver says of one rotor: its levels from its ground level
// (the first 0), ascending, each a state, all those at or below `highest`
// cm-1 (and the first above it); the ground level's height above the
// potential's minimum; and the bound on each level's error, in cm-1.
struct HinderedLevels {
  std::vector<double> levels;
  double zeroPoint = 0;
  double bound = 0;
};

// requires a rotor checkOscillator takes
HinderedLevels solveHinderedRotor(const HinderedRotor& rotor, double highest);

// About the multiply-adds solveHinderedRotor takes, from the sizes of its
// first two bases, each of its classes' cube: what a caller's budget of
// work is held to before it starts.
// requires a rotor checkOscillator takes
double solveWork(const HinderedRotor& rotor, double highest);

// The eigenvalues of the real symmetric n x n matrix `a` (row by row),
// ascending, by Householder reflections to tridiagonal form and the QL
// method with implicit shifts; `a` is overwritten.
std::vector<double> symmetricEigenvalues(std::vector<double>& a, std::size_t n);

// Its levels on the cells of `placing`, as the count takes them.
CellLadder ladderOf(const HinderedRotor& rotor, LadderPlacing& placing, std::size_t index);

// The levels of one copy of it to `highest`, as levelsOf lists them.
void listLevels(const HinderedRotor& rotor, Decimal::Units highest, OneCopyLevels& levels);

// Its levels above its ground level to `highest` units of 10^-18 cm-1, in
// order of energy, with the states of each (not divided by sigma).
RotorLevels rotorLevelsOf(const HinderedRotor& rotor, Decimal::Units highest);
// About how many levels it has to `highest`, from its constants.
double levelEstimate(const HinderedRotor& rotor, Decimal::Units highest);

// Its partition function's sums at kT (cm-1), measured from its ground
// level, as thermochemistry takes them; `cancelled` asked between pieces
// of a long sum.
LevelSums partitionSums(const HinderedRotor& rotor, double kT, const std::function<bool()>& cancelled);

// The terms its sums take at kT, as thermochemistry's work allowed counts
// them, before any is summed.
double sumTerms(const HinderedRotor& rotor, double kT);

// The work of making its levels to `reach` once before the count, as the
// count's estimate of its work takes it (checked first, oscillator
// `index`); none for a kind whose levels are not made before.
std::optional<double> levelsWork(const HinderedRotor& rotor, Decimal::Units reach, std::size_t index);

// Whether it is a classical rotor, a density without levels; whether it is
// a quantum rotor, whose levels are made before they are summed.
bool isClassicalKind(const HinderedRotor& rotor);
bool isQuantumRotor(const HinderedRotor& rotor);

// It has no classical density: none.
ClassicalDensity classicalDensity(const HinderedRotor& rotor, Decimal cell);

}  // namespace vibcnt::detail
