#include "library/models/harmonic.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "library/models/ladder_placing.h"
#include "library/models/level_sums.h"
#include "library/models/model_checks.h"
#include "library/models/one_copy_levels.h"
#include "library/models/rotor_levels.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

using Units = Decimal::Units;

void checkValues(const Harmonic& oscillator, std::optional<std::size_t> index) {
  if (oscillator.wavenumber.units() <= 0) {
    throw Error(index, "the wavenumber " + toString(oscillator.wavenumber) + " is not > 0");
  }
  checkDegeneracy(oscillator.degeneracy, index);
}

namespace {

// A harmonic oscillator's levels v * wavenumber up to one cell past the
// top, each rounded on its own, `copies` ladders.
CellLadder harmonicLevels(const Harmonic& oscillator, LadderPlacing& placing, std::size_t index) {
  const std::optional<Units> highest = productPlus(placing.cell().units(), Units{placing.topCell()} + 1);
  CellLadder ladder;
  ladder.copies = copiesOf(oscillator.degeneracy);
  for (Units v = 1;; ++v) {
    const std::optional<Units> level = productPlus(oscillator.wavenumber.units(), v);
    if (!level || (highest && *level > *highest)) break;
    const Units at = placing.place(*level);
    if (at > placing.topCell()) break;
    if (ladder.levels.size() == mostRotorLevels) {
      throw Error(index, "the wavenumber " + toString(oscillator.wavenumber) + " has more than " +
                             std::to_string(mostRotorLevels) + " levels below the top");
    }
    ladder.levels.push_back(static_cast<std::int64_t>(at));
  }
  ladder.addsNothing = ladder.levels.empty();
  return ladder;
}

}  // namespace

CellLadder ladderOf(const Harmonic& oscillator, LadderPlacing& placing, std::size_t index) {
  if (placing.harmonicRule() == HarmonicRule::levels) return harmonicLevels(oscillator, placing, index);
  CellLadder ladder;
  ladder.harmonic = true;
  ladder.copies = copiesOf(oscillator.degeneracy);
  const Units quantum = placing.place(oscillator.wavenumber.units());
  if (quantum == 0) {
    placing.refuseEndlessAtZero(index, "the wavenumber " + toString(oscillator.wavenumber));
    ladder.addsNothing = true;
    return ladder;
  }
  ladder.addsNothing = quantum > placing.topCell();
  ladder.quantum = ladder.addsNothing ? 0 : static_cast<std::int64_t>(quantum);
  return ladder;
}

void listLevels(const Harmonic& harmonic, Decimal::Units highest, OneCopyLevels& levels) {
  const auto d = static_cast<Count>(harmonic.degeneracy.units() / Decimal::unitsPerOne);
  // C(n + d - 1, d - 1) from C(n + d - 2, d - 1) as w (n + d - 1) / n.
  Count ways = 1;
  for (Units n = 1;; ++n) {
    const std::optional<Units> energy = productPlus(harmonic.wavenumber.units(), n);
    if (!energy || *energy > highest) break;
    const auto m = static_cast<Count>(n) + d - 1;
    if (ways > ~Count{0} / m) throw Error(std::nullopt, "a level holds 2^128 or more states");
    ways = ways * m / static_cast<Count>(n);
    levels.add(*energy, ways);
  }
}

LevelSums partitionSums(const Harmonic& harmonic, double kT, const std::function<bool()>& /*cancelled*/) {
  return copiesOfSums(harmonicSums(toDouble(harmonic.wavenumber), kT), toDouble(harmonic.degeneracy));
}

double sumTerms(const Harmonic& /*harmonic*/, double /*kT*/) { return 1.0; }

std::optional<double> levelsWork(const Harmonic& /*harmonic*/, Units /*reach*/, std::size_t /*index*/) {
  return std::nullopt;
}

bool isClassicalKind(const Harmonic& /*oscillator*/) { return false; }

bool isQuantumRotor(const Harmonic& /*oscillator*/) { return false; }

RotorLevels rotorLevelsOf(const Harmonic& /*oscillator*/, Units /*highest*/) { return {}; }

double levelEstimate(const Harmonic& /*oscillator*/, Units /*highest*/) { return 0.0; }

ClassicalDensity classicalDensity(const Harmonic& /*oscillator*/, Decimal /*cell*/) { return {}; }

}  // namespace vibcnt::detail
