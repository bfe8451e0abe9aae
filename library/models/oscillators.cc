#include "vibcnt/oscillators.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "library/models/cell_ladder.h"
#include "library/models/every_model.h"
#include "library/models/hindered_rotor.h"
#include "library/models/one_copy_levels.h"
#include "library/models/rotor_constant.h"
#include "library/models/rotor_levels.h"
#include "library/numbers/energy_units.h"
#include "vibcnt/errors.h"

namespace vibcnt {

bool isClassical(const Oscillator& oscillator) {
  return std::visit([](const auto& kind) { return detail::isClassicalKind(kind); }, oscillator);
}

namespace {

// d copies of one ladder's levels (ascending, each energy once): every sum
// of one level of each, exact, merged by energy, up to `highest`.
std::map<Decimal::Units, Count> levelsOfCopies(const std::vector<std::pair<Decimal::Units, Count>>& one, Count copies,
                                               Decimal::Units highest) {
  std::map<Decimal::Units, Count> levels(one.begin(), one.end());
  for (Count copy = 1; copy < copies; ++copy) {
    std::map<Decimal::Units, Count> next;
    for (const auto& [energy, states] : levels) {
      for (const auto& [added, more] : one) {
        if (energy + added > highest) break;
        Count& held = next[energy + added];
        const Count product = states * more;  // small: the ladder's levels are each one state
        held = held > ~Count{0} - product ? ~Count{0} : held + product;
      }
      if (next.size() > detail::mostRotorLevels) {
        detail::refuseTooManyLevels("the oscillator");
      }
    }
    levels = std::move(next);
  }
  return levels;
}

}  // namespace

OscillatorLevels levelsOf(const Oscillator& oscillator, Decimal top, EnergyUnit topUnit) {
  checkOscillator(oscillator);
  if (isClassical(oscillator)) throw Error(std::nullopt, "a classical rotor has no levels");
  using Units = Decimal::Units;
  if (top.units() < 0) return {{Decimal(0)}, {1}, 1, {Decimal(0)}};
  // The top in units of 10^-18 cm-1, floored.
  const Count topUnits = detail::cellPositionOf(top, topUnit, Decimal::fromUnits(1)).below;
  const Units highest = topUnits > static_cast<Count>(std::numeric_limits<Units>::max())
                            ? std::numeric_limits<Units>::max()
                            : static_cast<Units>(topUnits);
  detail::OneCopyLevels one;
  std::visit([&](const auto& kind) { detail::listLevels(kind, highest, one); }, oscillator);
  OscillatorLevels result;
  result.divisor = one.divisor;
  for (const auto& [energy, states] : levelsOfCopies(one.levels, one.copies, highest)) {
    result.energies.push_back(Decimal::fromUnits(energy));
    result.states.push_back(states);
    const auto bound = one.bounds.find(energy);
    result.bounds.push_back(Decimal::fromUnits(bound == one.bounds.end() ? 0 : bound->second));
  }
  return result;
}

double zeroPointEnergy(const HinderedRotor& rotor) {
  checkOscillator(rotor);
  return detail::solveHinderedRotor(rotor, 0).zeroPoint;
}

double rotationalConstantOf(Decimal inertia) {
  return static_cast<double>(detail::constantUnits(Decimal(0), inertia) / Decimal::unitsPerOne);
}

void checkOscillator(const Oscillator& oscillator) {
  std::visit([](const auto& values) { detail::checkValues(values, std::nullopt); }, oscillator);
}

}  // namespace vibcnt
