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

// The symmetric top: levels B J (J + 1) + (A - B) K^2.
// Each of its operations beside those of the other kinds, one overload a
// kind (library/models/every_model.h gathers them).
namespace vibcnt::detail {

// Its line of the molecule file:
//   top A=CM1 B=CM1 | IA= IB= [sigma=N], and with C= or IC= and classical the
//   classical top (classical_top.h)
inline constexpr std::string_view topLineNames[] = {"a", "b", "c", "ia", "ib", "ic", "sigma"};
inline constexpr std::string_view topLineFlags[] = {"classical"};
inline constexpr LineGrammar topLine{"top", topLineNames, topLineFlags};

struct CellLadder;
class LadderPlacing;
struct OneCopyLevels;

// Throws Error for values no grid can count, naming the oscillator at
// `index` where one is given (checkOscillator gives the reasons).
void checkValues(const SymmetricTop& top, std::optional<std::size_t> index);

// Its levels on the cells of `placing`, as the count takes them.
CellLadder ladderOf(const SymmetricTop& top, LadderPlacing& placing, std::size_t index);

// The levels of one copy of it to `highest`, as levelsOf lists them.
void listLevels(const SymmetricTop& top, Decimal::Units highest, OneCopyLevels& levels);

// Its levels above its ground level to `highest` units of 10^-18 cm-1, in
// order of energy, with the states of each (not divided by sigma).
RotorLevels rotorLevelsOf(const SymmetricTop& top, Decimal::Units highest);
// About how many levels it has to `highest`, from its constants.
double levelEstimate(const SymmetricTop& top, Decimal::Units highest);

// Its partition function's sums at kT (cm-1), measured from its ground
// level, as thermochemistry takes them; `cancelled` asked between pieces
// of a long sum.
LevelSums partitionSums(const SymmetricTop& top, double kT, const std::function<bool()>& cancelled);

// The terms its sums take at kT, as thermochemistry's work allowed counts
// them, before any is summed.
double sumTerms(const SymmetricTop& top, double kT);

// The work of making its levels to `reach` once before the count, as the
// count's estimate of its work takes it (checked first, oscillator
// `index`); none for a kind whose levels are not made before.
std::optional<double> levelsWork(const SymmetricTop& top, Decimal::Units reach, std::size_t index);

// Whether it is a classical rotor, a density without levels; whether it is
// a quantum rotor, whose levels are made before they are summed.
bool isClassicalKind(const SymmetricTop& top);
bool isQuantumRotor(const SymmetricTop& top);

// It has no classical density: none.
ClassicalDensity classicalDensity(const SymmetricTop& top, Decimal cell);

}  // namespace vibcnt::detail
