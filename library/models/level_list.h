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

// An oscillator given by its list of levels.
// Each of its operations beside those of the other kinds, one overload a
// kind (library/models/every_model.h gathers them).
namespace vibcnt::detail {

// Its line of the molecule file:
//   levels E1 E2 ...
inline constexpr LineGrammar levelsLine{"levels", {}, {}};

struct CellLadder;
class LadderPlacing;
struct OneCopyLevels;

// Throws Error for values no grid can count, naming the oscillator at
// `index` where one is given (checkOscillator gives the reasons).
void checkValues(const Levels& oscillator, std::optional<std::size_t> index);

// Its levels on the cells of `placing`, as the count takes them.
CellLadder ladderOf(const Levels& oscillator, LadderPlacing& placing, std::size_t index);

// The levels of one copy of it to `highest`, as levelsOf lists them.
void listLevels(const Levels& given, Decimal::Units highest, OneCopyLevels& levels);

// Its partition function's sums at kT (cm-1), measured from its ground
// level, as thermochemistry takes them; `cancelled` asked between pieces
// of a long sum.
LevelSums partitionSums(const Levels& given, double kT, const std::function<bool()>& cancelled);

// The terms its sums take at kT, as thermochemistry's work allowed counts
// them, before any is summed.
double sumTerms(const Levels& given, double kT);

// The work of making its levels to `reach` once before the count, as the
// count's estimate of its work takes it (checked first, oscillator
// `index`); none for a kind whose levels are not made before.
std::optional<double> levelsWork(const Levels& given, Decimal::Units reach, std::size_t index);

// Whether it is a classical rotor, a density without levels; whether it is
// a quantum rotor, whose levels are made before they are summed.
bool isClassicalKind(const Levels& given);
bool isQuantumRotor(const Levels& given);

// It is no rotor of levels: none are made, and none estimated.
RotorLevels rotorLevelsOf(const Levels& given, Decimal::Units highest);
double levelEstimate(const Levels& given, Decimal::Units highest);

// It has no classical density: none.
ClassicalDensity classicalDensity(const Levels& given, Decimal cell);

}  // namespace vibcnt::detail
