#include "library/models/symmetric_top.h"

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

void checkValues(const SymmetricTop& top, std::optional<std::size_t> index) {
  if (top.inertiaA.has_value() != top.inertiaB.has_value()) {
    throw Error(index, "a top given by its moments of inertia takes both, IA and IB");
  }
  checkConstant(top.a, top.inertiaA, "A", "IA", index);
  checkConstant(top.b, top.inertiaB, "B", "IB", index);
  checkSymmetryNumber(top.sigma, index);
}

CellLadder ladderOf(const SymmetricTop& top, LadderPlacing& placing, std::size_t index) {
  return placing.rotorLadder(index, top);
}

void listLevels(const SymmetricTop& top, Decimal::Units highest, OneCopyLevels& levels) {
  levels.addRotor(top, highest);
}

namespace {

// B J (J + 1) + (A - B) K^2, each (J, K) of 2J + 1 states and K != 0 twice.
template <class Numbers, class Constant>
void topLevels(Constant a, Constant b, Units highest, RotorLevelSink& sink) {
  const Constant aLessB = a - b;
  for (Units j = 0;; ++j) {
    // The lowest level of J: K = 0 for a prolate top, K = J for an oblate one.
    const auto base = Numbers::productPlus(b, j * (j + 1));
    const auto lowest = base ? Numbers::productPlus(std::min<Constant>(aLessB, 0), j * j, *base) : decltype(base){};
    if (!lowest || !Numbers::within(*lowest, highest)) break;
    // K from where the energy is lowest, so that the first past the top
    // ends J: up from 0 for a prolate top, down from J for an oblate one.
    for (Units step = 0; step <= j; ++step) {
      const Units k = aLessB >= 0 ? step : j - step;
      const auto energy = Numbers::productPlus(aLessB, k * k, *base);
      if (!energy || !Numbers::within(*energy, highest)) break;
      if (*energy > 0) sink.add(*energy, static_cast<Count>((2 * j + 1) * (k == 0 ? 1 : 2)));
    }
  }
  sink.sort();
}

}  // namespace

RotorLevels rotorLevelsOf(const SymmetricTop& top, Units highest) {
  RotorLevelSink sink(levelEstimate(top, highest));
  if (top.inertiaA) {
    topLevels<FloatingEnergy>(constantUnits(top.a, top.inertiaA), constantUnits(top.b, top.inertiaB), highest, sink);
  } else {
    topLevels<ExactEnergy>(top.a.units(), top.b.units(), highest, sink);
  }
  return std::move(sink).take();
}

// J to sqrt(highest / min(A, B)) (an oblate top's lowest level of J is
// A J^2 + B J), and K to sqrt(highest / |A - B|), no further than J.
double levelEstimate(const SymmetricTop& top, Units highest) {
  const long double a = constantUnits(top.a, top.inertiaA);
  const long double b = constantUnits(top.b, top.inertiaB);
  const double j = levelsToReach(std::min(a, b), highest);
  const long double difference = a > b ? a - b : b - a;
  return j * (difference == 0 ? j : std::min(j, levelsToReach(difference, highest)));
}

LevelSums partitionSums(const SymmetricTop& top, double kT, const std::function<bool()>& /*cancelled*/) {
  return sumsOfRotorLevels(rotorLevelsOf(top, sumsReach(kT)), toDouble(top.sigma), kT);
}

double sumTerms(const SymmetricTop& top, double kT) { return rotorSumTerms(levelEstimate(top, sumsWorkReach(kT))); }

std::optional<double> levelsWork(const SymmetricTop& top, Units reach, std::size_t index) {
  checkValues(top, index);
  return levelsMakingWork(levelEstimate(top, reach));
}

bool isClassicalKind(const SymmetricTop& /*top*/) { return false; }

bool isQuantumRotor(const SymmetricTop& /*top*/) { return true; }

ClassicalDensity classicalDensity(const SymmetricTop& /*top*/, Decimal /*cell*/) { return {}; }

}  // namespace vibcnt::detail
