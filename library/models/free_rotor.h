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

// The free rotor of one dimension: levels B m^2, each but 0 twice.
// Each of its operations beside those of the other kinds, one overload a
// kind (library/models/every_model.h gathers them).
namespace vibcnt::detail {

// Its line of the molecule file:
//   rotor B=CM1 | I=AMUA2 [sigma=N] [classical]
inline constexpr std::string_view freeRotorLineNames[] = {"b", "i", "sigma"};
inline constexpr std::string_view freeRotorLineFlags[] = {"classical"};
inline constexpr LineGrammar freeRotorLine{"rotor", freeRotorLineNames, freeRotorLineFlags};

struct CellLadder;
class LadderPlacing;
struct OneCopyLevels;

// Throws Error for values no grid can count, naming the oscillator at
// `index` where one is given (checkOscillator gives the reasons).
void checkValues(const Rotor& rotor, std::optional<std::size_t> index);

// Its levels on the cells of `placing`, as the count takes them.
CellLadder ladderOf(const Rotor& rotor, LadderPlacing& placing, std::size_t index);

// The levels of one copy of it to `highest`, as levelsOf lists them.
void listLevels(const Rotor& rotor, Decimal::Units highest, OneCopyLevels& levels);

// Its levels above its ground level to `highest` units of 10^-18 cm-1, in
// order of energy, with the states of each (not divided by sigma).
RotorLevels rotorLevelsOf(const Rotor& rotor, Decimal::Units highest);
// About how many levels it has to `highest`, from its constants.
double levelEstimate(const Rotor& rotor, Decimal::Units highest);

// Its partition function's sums at kT (cm-1), measured from its ground
// level, as thermochemistry takes them; `cancelled` asked between pieces
// of a long sum.
LevelSums partitionSums(const Rotor& rotor, double kT, const std::function<bool()>& cancelled);

// Its density as a classical rotor on cells of `cell`, its symmetry number
// left out; requires it to be classical.
ClassicalDensity classicalDensity(const Rotor& rotor, Decimal cell);

// The terms its sums take at kT, as thermochemistry's work allowed counts
// them, before any is summed.
double sumTerms(const Rotor& rotor, double kT);

// The work of making its levels to `reach` once before the count, as the
// count's estimate of its work takes it (checked first, oscillator
// `index`); none for a kind whose levels are not made before.
std::optional<double> levelsWork(const Rotor& rotor, Decimal::Units reach, std::size_t index);

// Whether it is a classical rotor, a density without levels; whether it is
// a quantum rotor, whose levels are made before they are summed.
bool isClassicalKind(const Rotor& rotor);
bool isQuantumRotor(const Rotor& rotor);

}  // namespace vibcnt::detail
