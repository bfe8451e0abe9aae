#include "library/models/level_sums.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "library/models/rotor_constant.h"

namespace vibcnt::detail {

LevelSums harmonicSums(double quantum, double kT) {
  const double x = quantum / kT;
  const double spread = quantum / (2 * std::sinh(x / 2));
  return {-std::log(-std::expm1(-x)), quantum / std::expm1(x), spread * spread};
}

LevelSums copiesOfSums(LevelSums one, double count) {
  return {one.logQ * count, one.meanEnergy * count, one.variance * count};
}

Decimal::Units sumsReach(double kT) {
  const double reach = 60 * kT * static_cast<double>(Decimal::unitsPerOne);
  return reach < 1e38 ? static_cast<Decimal::Units>(reach) : std::numeric_limits<Decimal::Units>::max();
}

LevelSums sumsOfRotorLevels(const RotorLevels& levels, double sigma, double kT) {
  double q = 1;
  double weighted = 0;
  for (const RotorLevel& level : levels.levels) {
    const double e = static_cast<double>(level.energy) / static_cast<double>(Decimal::unitsPerOne);
    const double term = static_cast<double>(level.states) * std::exp(-e / kT);
    q += term;
    weighted += term * e;
  }
  const double mean = weighted / q;
  double spread = mean * mean;  // the ground level's
  for (const RotorLevel& level : levels.levels) {
    const double e = static_cast<double>(level.energy) / static_cast<double>(Decimal::unitsPerOne);
    spread += static_cast<double>(level.states) * std::exp(-e / kT) * (e - mean) * (e - mean);
  }
  return {std::log(q) - std::log(sigma), mean, spread / q};
}

LevelSums classicalSums(double logQ, double dimension, double sigma, double kT) {
  return {logQ - std::log(sigma), dimension / 2 * kT, dimension / 2 * kT * kT};
}

Decimal::Units sumsWorkReach(double kT) {
  const double reach = 60 * kT + 1;
  const std::int64_t topCell =
      reach < 1e18 ? static_cast<std::int64_t>(reach) : std::int64_t{1'000'000'000'000'000'000};
  const std::optional<Decimal::Units> highest = productPlus(Decimal(1).units(), Decimal::Units{topCell} + 1);
  return highest ? *highest : std::numeric_limits<Decimal::Units>::max();
}

double wholeTerms(double work) {
  const Count counted = work < 1e38 ? static_cast<Count>(work) : ~Count{0};
  return static_cast<double>(counted);
}

double rotorSumTerms(double levels) { return wholeTerms(levelsMakingWork(levels)); }

double wavenumbersOfConstant(Decimal given, const std::optional<Decimal>& inertia) {
  return static_cast<double>(constantUnits(given, inertia) / Decimal::unitsPerOne);
}

}  // namespace vibcnt::detail
