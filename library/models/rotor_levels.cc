#include "library/models/rotor_levels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/models/every_model.h"
#include "library/models/level_order.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

using Units = Decimal::Units;

void refuseTooManyLevels(const std::string& what, const std::string& why) {
  throw Error(std::nullopt, what + " has more than " + std::to_string(mostRotorLevels) + " levels below the top" + why);
}

std::optional<Units> productPlus(Units a, Units b, Units c) {
  Units product = 0;
  if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &product)) return std::nullopt;
  return product;
}

void refuseFarTooMany(double estimate) {
  if (estimate > 4.0 * static_cast<double>(mostRotorLevels)) {
    refuseTooManyLevels("the rotor", ": its constants are those of a classical rotor");
  }
}

double levelsMakingWork(double levels) { return levels * (std::log2(levels + 1) + 1); }

double levelsToReach(long double constant, Units highest) {
  return static_cast<double>(std::sqrt(static_cast<long double>(highest) / constant)) + 1;
}

RotorLevelSink::RotorLevelSink(double estimate) {
  refuseFarTooMany(estimate);
  levels_.levels.reserve(static_cast<std::size_t>(std::min(estimate, static_cast<double>(mostRotorLevels))));
}

void RotorLevelSink::sort() { sortByEnergy(levels_.levels); }

// About how many levels a rotor has up to `highest`, from its constants.
double rotorLevelEstimate(const Oscillator& rotor, Units highest) {
  return std::visit([&](const auto& kind) { return levelEstimate(kind, highest); }, rotor);
}

RotorLevels rotorLevels(const Oscillator& rotor, Units highest) {
  return std::visit([&](const auto& kind) { return rotorLevelsOf(kind, highest); }, rotor);
}

const RotorLevels& RotorLevelCache::levelsOf(std::size_t index, const Oscillator& rotor, Decimal::Units highest) {
  if (made_.size() <= index) made_.resize(index + 1);
  if (!made_[index]) made_[index] = rotorLevels(rotor, highest);
  return *made_[index];
}

std::shared_ptr<const LevelWeights> RotorLevelCache::statesOf(std::size_t index) {
  if (states_.size() <= index) states_.resize(index + 1);
  if (!states_[index]) {
    auto states = std::make_shared<LevelWeights>();
    const RotorLevels& made = made_.at(index).value();
    states->reserve(made.levels.size());
    for (const RotorLevel& level : made.levels) states->push_back(level.states);
    states_[index] = std::move(states);
  }
  return states_[index];
}

}  // namespace vibcnt::detail
