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

// The Morse oscillator: levels we v - wexe v (v + 1) below the top of its curve.
// Each of its operations beside those of the other kinds, one overload a
// kind (library/models/every_model.h gathers them).
namespace vibcnt::detail {

// Its line of the molecule file:
//   morse WE WEXE [D | degeneracy=D]
inline constexpr std::string_view morseLineNames[] = {"degeneracy"};
inline constexpr LineGrammar morseLine{"morse", morseLineNames, {}};

struct CellLadder;
class LadderPlacing;
struct OneCopyLevels;

// Throws Error for values no grid can count, naming the oscillator at
// `index` where one is given (checkOscillator gives the reasons).
void checkValues(const Morse& oscillator, std::optional<std::size_t> index);

// The levels rise while v < we / (2 wexe): with wexe > 0 the last is
// v = floor((we - wexe) / (2 wexe)), at least 1 while wexe <= we / 3; none
// with wexe <= 0, whose ladder goes on to any top. The count, the level
// lists, the sums and their work all end the ladder here.
std::optional<Decimal::Units> lastLevelOf(const Morse& morse);

// Its levels on the cells of `placing`, as the count takes them.
CellLadder ladderOf(const Morse& oscillator, LadderPlacing& placing, std::size_t index);

// The levels of one copy of it to `highest`, as levelsOf lists them.
void listLevels(const Morse& morse, Decimal::Units highest, OneCopyLevels& levels);

// Its partition function's sums at kT (cm-1), measured from its ground
// level, as thermochemistry takes them; `cancelled` asked between pieces
// of a long sum.
LevelSums partitionSums(const Morse& morse, double kT, const std::function<bool()>& cancelled);

// The terms its sums take at kT, as thermochemistry's work allowed counts
// them, before any is summed.
double sumTerms(const Morse& morse, double kT);

// The work of making its levels to `reach` once before the count, as the
// count's estimate of its work takes it (checked first, oscillator
// `index`); none for a kind whose levels are not made before.
std::optional<double> levelsWork(const Morse& morse, Decimal::Units reach, std::size_t index);

// Whether it is a classical rotor, a density without levels; whether it is
// a quantum rotor, whose levels are made before they are summed.
bool isClassicalKind(const Morse& morse);
bool isQuantumRotor(const Morse& morse);

// It is no rotor of levels: none are made, and none estimated.
RotorLevels rotorLevelsOf(const Morse& morse, Decimal::Units highest);
double levelEstimate(const Morse& morse, Decimal::Units highest);

// It has no classical density: none.
ClassicalDensity classicalDensity(const Morse& morse, Decimal cell);

}  // namespace vibcnt::detail
