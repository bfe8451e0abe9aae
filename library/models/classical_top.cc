#include "library/models/classical_top.h"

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

void checkValues(const ClassicalTop& top, std::optional<std::size_t> index) {
  const int given = (top.inertiaA ? 1 : 0) + (top.inertiaB ? 1 : 0) + (top.inertiaC ? 1 : 0);
  if (given != 0 && given != 3) {
    throw Error(index, "a top given by its moments of inertia takes all three, IA, IB and IC");
  }
  checkConstant(top.a, top.inertiaA, "A", "IA", index);
  checkConstant(top.b, top.inertiaB, "B", "IB", index);
  checkConstant(top.c, top.inertiaC, "C", "IC", index);
  checkSymmetryNumber(top.sigma, index);
}

CellLadder ladderOf(const ClassicalTop& /*top*/, LadderPlacing& /*placing*/, std::size_t /*index*/) {
  return LadderPlacing::densityOnly();
}

void listLevels(const ClassicalTop& /*top*/, Decimal::Units /*highest*/, OneCopyLevels& /*levels*/) {
  throw Error(std::nullopt, "a classical rotor has no levels");
}

LevelSums partitionSums(const ClassicalTop& top, double kT, const std::function<bool()>& /*cancelled*/) {
  // q = sqrt(pi (kT)^3 / (A B C)) / sigma.
  return classicalSums(
      0.5 *
          (std::log(std::numbers::pi) + 3 * std::log(kT) - std::log(wavenumbersOfConstant(top.a, top.inertiaA)) -
           std::log(wavenumbersOfConstant(top.b, top.inertiaB)) - std::log(wavenumbersOfConstant(top.c, top.inertiaC))),
      3.0, toDouble(top.sigma), kT);
}

ClassicalDensity classicalDensity(const ClassicalTop& top, Decimal cell) {
  const double product =
      inCells(top.a, top.inertiaA, cell) * inCells(top.b, top.inertiaB, cell) * inCells(top.c, top.inertiaC, cell);
  return ClassicalDensity{
      3, 4.0 / 3.0 / std::sqrt(product),
      2 * (constantError(top.inertiaA) + constantError(top.inertiaB) + constantError(top.inertiaC)) + 8 * unitRoundoff};
}

double sumTerms(const ClassicalTop& /*top*/, double /*kT*/) { return 1.0; }

std::optional<double> levelsWork(const ClassicalTop& /*top*/, Units /*reach*/, std::size_t /*index*/) {
  return std::nullopt;
}

bool isClassicalKind(const ClassicalTop& /*top*/) { return true; }

bool isQuantumRotor(const ClassicalTop& /*top*/) { return false; }

RotorLevels rotorLevelsOf(const ClassicalTop& /*top*/, Units /*highest*/) { return {}; }

double levelEstimate(const ClassicalTop& /*top*/, Units /*highest*/) { return 0.0; }

}  // namespace vibcnt::detail
