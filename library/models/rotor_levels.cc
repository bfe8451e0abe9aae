#include "library/models/rotor_levels.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "library/models/each_kind.h"
#include "library/models/hindered_rotor.h"
#include "library/models/rotor_constant.h"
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

namespace {

// Whether a rotor's constants come from moments of inertia.
bool fromInertia(const Oscillator& rotor) {
  return detail::forEachKind(
      rotor, [](const Harmonic&) { return false; }, [](const Morse&) { return false; },
      [](const Levels&) { return false; }, [](const Rotor& free) { return free.inertia.has_value(); },
      [](const LinearRotor& linear) { return linear.inertia.has_value(); },
      [](const SymmetricTop& top) { return top.inertiaA.has_value(); }, [](const HinderedRotor&) { return false; },
      [](const ClassicalTop&) { return false; });
}

// The levels of a rotor given by its moments of inertia, in long double:
// each within 2^-50 of itself and two units of 10^-18 cm-1 (its own
// rounding, a few of long double's 2^-64, and the truncation to units).
// Room for about the levels a rotor has: the pages past those it fills are
// never touched, and the levels are never moved as they grow.
std::vector<RotorLevel> roomForLevels(const Oscillator& rotor, Units highest) {
  std::vector<RotorLevel> levels;
  levels.reserve(
      static_cast<std::size_t>(std::min(rotorLevelEstimate(rotor, highest), static_cast<double>(mostRotorLevels))));
  return levels;
}

std::vector<RotorLevel> floatingRotorLevels(const Oscillator& rotor, Units highest) {
  std::vector<RotorLevel> levels = roomForLevels(rotor, highest);
  const auto level = [&](long double units, Count states) {
    if (!(units <= static_cast<long double>(highest))) return false;
    if (levels.size() == mostRotorLevels) {
      refuseTooManyLevels("the rotor", ": its constants are those of a classical rotor");
    }
    levels.push_back({static_cast<Units>(units), states, static_cast<Units>(units * 0x1p-50L) + 2});
    return true;
  };
  // Whole quantum numbers, counted in integers and multiplied in long double.
  const auto whole = [](std::int64_t n) { return static_cast<long double>(n); };
  detail::forEachKind(
      rotor,
      [&](const Rotor& free) {
        const long double b = constantUnits(free.b, free.inertia);
        for (std::int64_t m = 1; level(b * whole(m * m), 2); ++m) {
        }
      },
      [&](const LinearRotor& linear) {
        const long double b = constantUnits(linear.b, linear.inertia);
        for (std::int64_t j = 1; level(b * whole(j * (j + 1)), 2 * static_cast<Count>(j) + 1); ++j) {
        }
      },
      [&](const SymmetricTop& top) {
        const long double a = constantUnits(top.a, top.inertiaA);
        const long double b = constantUnits(top.b, top.inertiaB);
        for (std::int64_t j = 1;; ++j) {
          const long double lowest = b * whole(j * (j + 1)) + std::min<long double>(a - b, 0) * whole(j * j);
          if (!(lowest <= static_cast<long double>(highest))) break;
          // As for the exact top: K from the lowest level of J on.
          for (std::int64_t step = 0; step <= j; ++step) {
            const std::int64_t k = a >= b ? step : j - step;
            if (!level(b * whole(j * (j + 1)) + (a - b) * whole(k * k),
                       (2 * static_cast<Count>(j) + 1) * (k == 0 ? 1U : 2U))) {
              break;
            }
          }
        }
        std::stable_sort(levels.begin(), levels.end(),
                         [](const RotorLevel& x, const RotorLevel& y) { return x.energy < y.energy; });
      },
      detail::Ignoring<Harmonic, Morse, Levels, HinderedRotor, ClassicalTop>{});
  return levels;
}

}  // namespace

// About how many levels a rotor has up to `highest`, from its constants:
// m or J to sqrt(highest / B), and a top's K to sqrt(highest / |A - B|),
// no further than J.
double rotorLevelEstimate(const Oscillator& rotor, Units highest) {
  const auto reach = [&](long double constant) {
    return static_cast<double>(std::sqrt(static_cast<long double>(highest) / constant)) + 1;
  };
  return detail::forEachKind(
      rotor, [&](const Rotor& free) { return reach(constantUnits(free.b, free.inertia)); },
      [&](const LinearRotor& linear) { return reach(constantUnits(linear.b, linear.inertia)); },
      [&](const HinderedRotor& hindered) { return reach(constantUnits(hindered.b, hindered.inertia)); },
      [&](const SymmetricTop& top) {
        // An oblate top's lowest level of J is A J^2 + B J: J to sqrt(highest / min(A, B)).
        const long double a = constantUnits(top.a, top.inertiaA);
        const long double b = constantUnits(top.b, top.inertiaB);
        const double j = reach(std::min(a, b));
        const long double difference = a > b ? a - b : b - a;
        return j * (difference == 0 ? j : std::min(j, reach(difference)));
      },
      // Not rotors of levels: none to estimate.
      [](const Harmonic&) { return 0.0; }, [](const Morse&) { return 0.0; }, [](const Levels&) { return 0.0; },
      [](const ClassicalTop&) { return 0.0; });
}

std::vector<RotorLevel> rotorLevels(const Oscillator& rotor, Units highest) {
  // Refused before anything is made where it would be far too many.
  if (rotorLevelEstimate(rotor, highest) > 4.0 * static_cast<double>(mostRotorLevels)) {
    refuseTooManyLevels("the rotor", ": its constants are those of a classical rotor");
  }
  std::vector<RotorLevel> levels = roomForLevels(rotor, highest);
  const auto add = [&](Units energy, Count states) {
    if (levels.size() == mostRotorLevels) {
      refuseTooManyLevels("the rotor", ": its constants are those of a classical rotor");
    }
    levels.push_back({energy, states});
  };
  if (const auto* hindered = std::get_if<HinderedRotor>(&rotor)) {
    const HinderedLevels solved =
        solveHinderedRotor(*hindered, static_cast<double>(highest) / static_cast<double>(Decimal::unitsPerOne));
    std::vector<RotorLevel> solvedLevels;
    const double one = static_cast<double>(Decimal::unitsPerOne);
    const auto bound = static_cast<Units>(solved.bound * one) + 2;
    for (std::size_t k = 1; k < solved.levels.size(); ++k) {
      const auto units = static_cast<Units>(solved.levels[k] * one);
      solvedLevels.push_back({units, 1, bound});
    }
    return solvedLevels;
  }
  if (fromInertia(rotor)) return floatingRotorLevels(rotor, highest);
  detail::forEachKind(
      rotor,
      [&](const Rotor& free) {
        // B m^2, twice each.
        for (Units m = 1;; ++m) {
          const std::optional<Units> energy = productPlus(free.b.units(), m * m);
          if (!energy || *energy > highest) break;
          add(*energy, 2);
        }
      },
      [&](const LinearRotor& linear) {
        // B J (J + 1), of 2J + 1 states.
        for (Units j = 1;; ++j) {
          const std::optional<Units> energy = productPlus(linear.b.units(), j * (j + 1));
          if (!energy || *energy > highest) break;
          add(*energy, static_cast<Count>(2 * j + 1));
        }
      },
      [&](const SymmetricTop& top) {
        const Units b = top.b.units();
        const Units aLessB = top.a.units() - b;
        for (Units j = 0;; ++j) {
          // The lowest level of J: K = 0 for a prolate top, K = J for an oblate one.
          const std::optional<Units> base = productPlus(b, j * (j + 1));
          const std::optional<Units> lowest =
              base ? productPlus(std::min<Units>(aLessB, 0), j * j, *base) : std::nullopt;
          if (!lowest || *lowest > highest) break;
          // K from where the energy is lowest, so that the first past the top
          // ends J: up from 0 for a prolate top, down from J for an oblate one.
          for (Units step = 0; step <= j; ++step) {
            const Units k = aLessB >= 0 ? step : j - step;
            const std::optional<Units> energy = productPlus(aLessB, k * k, *base);
            if (!energy || *energy > highest) break;
            if (*energy > 0) add(*energy, static_cast<Count>((2 * j + 1) * (k == 0 ? 1 : 2)));
          }
        }
        std::stable_sort(levels.begin(), levels.end(),
                         [](const RotorLevel& x, const RotorLevel& y) { return x.energy < y.energy; });
      },
      // A hindered rotor's levels were solved above; the others have none here.
      detail::Ignoring<Harmonic, Morse, Levels, HinderedRotor, ClassicalTop>{});
  return levels;
}

const std::vector<RotorLevel>& RotorLevelCache::levelsOf(std::size_t index, const Oscillator& rotor,
                                                         Decimal::Units highest) {
  if (made_.size() <= index) made_.resize(index + 1);
  if (!made_[index]) made_[index] = rotorLevels(rotor, highest);
  return *made_[index];
}

}  // namespace vibcnt::detail
