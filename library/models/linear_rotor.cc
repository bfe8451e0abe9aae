#include "library/models/linear_rotor.h"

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

void checkValues(const LinearRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

CellLadder ladderOf(const LinearRotor& rotor, LadderPlacing& placing, std::size_t index) {
  return rotor.classical ? LadderPlacing::densityOnly() : placing.rotorLadder(index, rotor);
}

void listLevels(const LinearRotor& rotor, Decimal::Units highest, OneCopyLevels& levels) {
  levels.addRotor(rotor, highest);
}

namespace {

// B J (J + 1), of 2J + 1 states.
template <class Numbers, class Constant>
void linearRotorLevels(Constant b, Units highest, RotorLevelSink& sink) {
  for (Units j = 1;; ++j) {
    const auto energy = Numbers::productPlus(b, j * (j + 1));
    if (!energy || !Numbers::within(*energy, highest)) break;
    sink.add(*energy, static_cast<Count>(2 * j + 1));
  }
}

}  // namespace

RotorLevels rotorLevelsOf(const LinearRotor& rotor, Units highest) {
  RotorLevelSink sink(levelEstimate(rotor, highest));
  if (rotor.inertia) {
    linearRotorLevels<FloatingEnergy>(constantUnits(rotor.b, rotor.inertia), highest, sink);
  } else {
    linearRotorLevels<ExactEnergy>(rotor.b.units(), highest, sink);
  }
  return std::move(sink).take();
}

double levelEstimate(const LinearRotor& rotor, Units highest) {
  return levelsToReach(constantUnits(rotor.b, rotor.inertia), highest);
}

LevelSums partitionSums(const LinearRotor& rotor, double kT, const std::function<bool()>& /*cancelled*/) {
  // Classical: q = kT / (sigma B).
  if (rotor.classical) {
    return classicalSums(std::log(kT / wavenumbersOfConstant(rotor.b, rotor.inertia)), 2.0, toDouble(rotor.sigma), kT);
  }
  return sumsOfRotorLevels(rotorLevelsOf(rotor, sumsReach(kT)), toDouble(rotor.sigma), kT);
}

ClassicalDensity classicalDensity(const LinearRotor& rotor, Decimal cell) {
  return ClassicalDensity{2, 1 / inCells(rotor.b, rotor.inertia, cell),
                          2 * constantError(rotor.inertia) + 2 * unitRoundoff};
}

double sumTerms(const LinearRotor& rotor, double kT) {
  if (rotor.classical) return 1.0;
  return rotorSumTerms(levelEstimate(rotor, sumsWorkReach(kT)));
}

std::optional<double> levelsWork(const LinearRotor& rotor, Units reach, std::size_t index) {
  if (rotor.classical) return std::nullopt;
  checkValues(rotor, index);
  return levelsMakingWork(levelEstimate(rotor, reach));
}

bool isClassicalKind(const LinearRotor& rotor) { return rotor.classical; }

bool isQuantumRotor(const LinearRotor& rotor) { return !rotor.classical; }

}  // namespace vibcnt::detail
