#include "library/models/free_rotor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/models/ladder_placing.h"
#include "library/models/level_sums.h"
#include "library/models/model_checks.h"
#include "library/models/one_copy_levels.h"
#include "library/models/rotor_constant.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

using Units = Decimal::Units;

void checkValues(const Rotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

CellLadder ladderOf(const Rotor& rotor, LadderPlacing& placing, std::size_t index) {
  return rotor.classical ? LadderPlacing::densityOnly() : placing.rotorLadder(index, rotor);
}

void listLevels(const Rotor& rotor, Decimal::Units highest, OneCopyLevels& levels) { levels.addRotor(rotor, highest); }

namespace {

// B m^2, twice each.
template <class Numbers, class Constant>
void freeRotorLevels(Constant b, Units highest, RotorLevelSink& sink) {
  for (Units m = 1;; ++m) {
    const auto energy = Numbers::productPlus(b, m * m);
    if (!energy || !Numbers::within(*energy, highest)) break;
    sink.add(*energy, 2);
  }
}

}  // namespace

RotorLevels rotorLevelsOf(const Rotor& rotor, Units highest) {
  RotorLevelSink sink(levelEstimate(rotor, highest));
  if (rotor.inertia) {
    freeRotorLevels<FloatingEnergy>(constantUnits(rotor.b, rotor.inertia), highest, sink);
  } else {
    freeRotorLevels<ExactEnergy>(rotor.b.units(), highest, sink);
  }
  return std::move(sink).take();
}

double levelEstimate(const Rotor& rotor, Units highest) {
  return levelsToReach(constantUnits(rotor.b, rotor.inertia), highest);
}

LevelSums partitionSums(const Rotor& rotor, double kT, const std::function<bool()>& /*cancelled*/) {
  // Classical: q = sqrt(pi kT / B) / sigma.
  if (rotor.classical) {
    return classicalSums(0.5 * std::log(std::numbers::pi * kT / wavenumbersOfConstant(rotor.b, rotor.inertia)), 1.0,
                         toDouble(rotor.sigma), kT);
  }
  return sumsOfRotorLevels(rotorLevelsOf(rotor, sumsReach(kT)), toDouble(rotor.sigma), kT);
}

ClassicalDensity classicalDensity(const Rotor& rotor, Decimal cell) {
  return ClassicalDensity{1, 2 / std::sqrt(inCells(rotor.b, rotor.inertia, cell)),
                          constantError(rotor.inertia) + 4 * unitRoundoff};
}

double sumTerms(const Rotor& rotor, double kT) {
  // A rotor's levels to 60 kT are made as the count makes them, then summed.
  if (rotor.classical) return 1.0;
  return rotorSumTerms(levelEstimate(rotor, sumsWorkReach(kT)));
}

std::optional<double> levelsWork(const Rotor& rotor, Units reach, std::size_t index) {
  if (rotor.classical) return std::nullopt;
  checkValues(rotor, index);
  return levelsMakingWork(levelEstimate(rotor, reach));
}

bool isClassicalKind(const Rotor& rotor) { return rotor.classical; }

bool isQuantumRotor(const Rotor& rotor) { return !rotor.classical; }

}  // namespace vibcnt::detail
