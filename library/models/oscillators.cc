#include "vibcnt/oscillators.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "library/models/cell_ladder.h"
#include "library/models/each_kind.h"
#include "library/models/every_model.h"
#include "library/models/hindered_rotor.h"
#include "library/models/rotor_constant.h"
#include "library/models/rotor_levels.h"
#include "library/numbers/energy_units.h"
#include "vibcnt/errors.h"

namespace vibcnt {

bool isClassical(const Oscillator& oscillator) {
  return detail::forEachKind(
      oscillator, [](const Harmonic&) { return false; }, [](const Morse&) { return false; },
      [](const Levels&) { return false; }, [](const Rotor& free) { return free.classical; },
      [](const LinearRotor& linear) { return linear.classical; }, [](const SymmetricTop&) { return false; },
      [](const HinderedRotor&) { return false; }, [](const ClassicalTop&) { return true; });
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
  // The levels of one copy, with their states, ascending and each energy once.
  std::vector<std::pair<Units, Count>> one{{0, 1}};
  // A solved or converted level's bound, by energy; none is 0, exact.
  std::map<Units, Units> bounds;
  Count copies = 1;
  Count divisor = 1;
  const auto addLevel = [&](Units energy, Count states, Units bound = 0) {
    if (bound > 0) bounds[energy] = std::max(bounds[energy], bound);
    if (one.back().first == energy) {
      one.back().second += states;
      return;
    }
    if (one.size() > detail::mostRotorLevels) {
      detail::refuseTooManyLevels("the oscillator");
    }
    one.emplace_back(energy, states);
  };
  const auto rotorLevels = [&](const auto&) {
    for (const detail::RotorLevel& level : detail::rotorLevels(oscillator, highest))
      addLevel(level.energy, level.states, level.bound);
    divisor = static_cast<Count>(detail::symmetryNumberOf(oscillator).units() / Decimal::unitsPerOne);
  };
  detail::forEachKind(
      oscillator,
      [&](const Harmonic& harmonic) {
        const auto d = static_cast<Count>(harmonic.degeneracy.units() / Decimal::unitsPerOne);
        // C(n + d - 1, d - 1) from C(n + d - 2, d - 1) as w (n + d - 1) / n.
        Count ways = 1;
        for (Units n = 1;; ++n) {
          const std::optional<Units> energy = detail::productPlus(harmonic.wavenumber.units(), n);
          if (!energy || *energy > highest) break;
          const auto m = static_cast<Count>(n) + d - 1;
          if (ways > ~Count{0} / m) throw Error(std::nullopt, "a level holds 2^128 or more states");
          ways = ways * m / static_cast<Count>(n);
          addLevel(*energy, ways);
        }
      },
      [&](const Morse& morse) {
        copies = static_cast<Count>(morse.degeneracy.units() / Decimal::unitsPerOne);
        const Units we = morse.we.units();
        const Units wexe = morse.wexe.units();
        for (Units v = 1; wexe <= 0 || wexe * (2 * v + 1) <= we; ++v) {
          const std::optional<Units> rise = detail::productPlus(we, v);
          const std::optional<Units> fall = detail::productPlus(wexe, v * (v + 1));
          if (!rise || !fall || *rise - *fall > highest) break;
          addLevel(*rise - *fall, 1);
        }
      },
      [&](const Levels& given) {
        for (const Decimal energy : given.energies) {
          if (energy.units() <= highest) addLevel(energy.units(), 1);
        }
      },
      [&](const Rotor& r) { rotorLevels(r); }, [&](const LinearRotor& r) { rotorLevels(r); },
      [&](const SymmetricTop& r) { rotorLevels(r); }, [&](const HinderedRotor& r) { rotorLevels(r); },
      // Refused above: a classical rotor has no levels.
      detail::Ignoring<ClassicalTop>{});
  OscillatorLevels result;
  result.divisor = divisor;
  for (const auto& [energy, states] : levelsOfCopies(one, copies, highest)) {
    result.energies.push_back(Decimal::fromUnits(energy));
    result.states.push_back(states);
    const auto bound = bounds.find(energy);
    result.bounds.push_back(Decimal::fromUnits(bound == bounds.end() ? 0 : bound->second));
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
