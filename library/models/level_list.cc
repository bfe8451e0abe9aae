#include "library/models/level_list.h"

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
#include "vibcnt/errors.h"

namespace vibcnt::detail {

using Units = Decimal::Units;

void checkValues(const Levels& oscillator, std::optional<std::size_t> index) {
  if (oscillator.energies.empty()) throw Error(index, "no levels are given");
  std::optional<Decimal> before;
  for (const Decimal energy : oscillator.energies) {
    if (energy.units() <= 0) throw Error(index, "the level " + toString(energy) + " is not > 0");
    if (before && energy < *before) {
      throw Error(index, "the level " + toString(energy) + " is below the one before it, " + toString(*before));
    }
    before = energy;
  }
}

CellLadder ladderOf(const Levels& oscillator, LadderPlacing& placing, std::size_t /*index*/) {
  CellLadder ladder;
  for (const Decimal energy : oscillator.energies) {
    const Units at = placing.place(energy.units());
    if (at <= placing.topCell()) ladder.levels.push_back(static_cast<std::int64_t>(at));
  }
  ladder.addsNothing = ladder.levels.empty();
  return ladder;
}

void listLevels(const Levels& given, Decimal::Units highest, OneCopyLevels& levels) {
  for (const Decimal energy : given.energies) {
    if (energy.units() <= highest) levels.add(energy.units(), 1);
  }
}

LevelSums partitionSums(const Levels& given, double kT, const std::function<bool()>& cancelled) {
  const auto& levels = given.energies;
  return sumLevels(kT, cancelled, [&](std::int64_t v, double& e) {
    if (v > static_cast<std::int64_t>(levels.size())) return false;
    e = v == 0 ? 0.0 : toDouble(levels[static_cast<std::size_t>(v - 1)]);
    return true;
  });
}

double sumTerms(const Levels& given, double /*kT*/) { return 2 * (static_cast<double>(given.energies.size()) + 1); }

std::optional<double> levelsWork(const Levels& /*given*/, Units /*reach*/, std::size_t /*index*/) {
  return std::nullopt;
}

bool isClassicalKind(const Levels& /*given*/) { return false; }

bool isQuantumRotor(const Levels& /*given*/) { return false; }

RotorLevels rotorLevelsOf(const Levels& /*given*/, Units /*highest*/) { return {}; }

double levelEstimate(const Levels& /*given*/, Units /*highest*/) { return 0.0; }

ClassicalDensity classicalDensity(const Levels& /*given*/, Decimal /*cell*/) { return {}; }

}  // namespace vibcnt::detail
