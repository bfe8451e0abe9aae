#include "library/models/cell_ladder.h"

#include "library/models/each_kind.h"
#include "library/models/every_model.h"
#include "library/models/hindered_rotor.h"
#include "library/models/ladder_placing.h"
#include "library/models/rotor_constant.h"
#include "library/models/rotor_levels.h"
#include "library/numbers/energy_units.h"
#include "vibcnt/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vibcnt::detail {

using Units = Decimal::Units;

namespace {}  // namespace

Decimal symmetryNumberOf(const Oscillator& oscillator) {
  return std::visit(
      [](const auto& kind) -> Decimal {
        if constexpr (requires { kind.sigma; }) {
          return kind.sigma;
        } else {
          return Decimal(1);
        }
      },
      oscillator);
}

Count symmetryDivisorOf(std::span<const Oscillator> molecule) {
  Count divisor = 1;
  for (std::size_t index = 0; index < molecule.size(); ++index) {
    const Decimal sigma = symmetryNumberOf(molecule[index]);
    const auto whole = static_cast<Count>(sigma.units() / Decimal::unitsPerOne);
    if (whole > 1 && divisor > ~std::uint64_t{0} / whole) {
      throw Error(index, "the product of the symmetry numbers passes 2^64 - 1");
    }
    divisor *= whole;
  }
  return divisor;
}

Count levelWork(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell) {
  // The levels go one cell past the top, as the placing makes them.
  const std::optional<Units> highest = productPlus(cell.units(), Units{topCell} + 1);
  const Units reach = highest ? *highest : std::numeric_limits<Units>::max();
  Count work = 0;
  for (std::size_t index = 0; index < molecule.size(); ++index) {
    const Oscillator& oscillator = molecule[index];
    // Only a rotor's levels are made before the count: a hindered rotor's
    // solved, the others' listed and sorted.
    enum class Made { none, solved, listed };
    const Made made = detail::forEachKind(
        oscillator, [](const Harmonic&) { return Made::none; }, [](const Morse&) { return Made::none; },
        [](const Levels&) { return Made::none; }, [](const Rotor&) { return Made::listed; },
        [](const LinearRotor&) { return Made::listed; }, [](const SymmetricTop&) { return Made::listed; },
        [](const HinderedRotor&) { return Made::solved; }, [](const ClassicalTop&) { return Made::none; });
    const bool hindered = made == Made::solved;
    if (made == Made::none || isClassical(oscillator)) continue;
    std::visit([&](const auto& values) { checkValues(values, index); }, oscillator);
    double more = 0;
    if (hindered) {
      try {
        more = solveWork(std::get<HinderedRotor>(oscillator),
                         static_cast<double>(reach) / static_cast<double>(Decimal::unitsPerOne));
      } catch (const Error& refusal) {
        if (refusal.oscillator()) throw;
        throw Error(index, refusal.reason());
      }
    } else {
      const double levels = rotorLevelEstimate(oscillator, reach);
      more = levels * (std::log2(levels + 1) + 1);
    }
    const Count counted = more < 1e38 ? static_cast<Count>(more) : ~Count{0};
    work = work > ~Count{0} - counted ? ~Count{0} : work + counted;
  }
  return work;
}

MoleculeOnCells placeOnCells(std::span<const Oscillator> molecule, Decimal cell, std::int64_t topCell,
                             Rounding rounding, bool unboundedIsError, HarmonicRule harmonic, RotorLevelCache* cache) {
  MoleculeOnCells placed;
  LadderPlacing placing(cell, topCell, rounding, unboundedIsError, harmonic, placed, cache);
  for (std::size_t index = 0; index < molecule.size(); ++index) {
    std::visit([&](const auto& oscillator) { checkValues(oscillator, index); }, molecule[index]);
    CellLadder ladder =
        std::visit([&](const auto& oscillator) { return ladderOf(oscillator, placing, index); }, molecule[index]);
    if (!ladder.addsNothing) placed.ladders.push_back(std::move(ladder));
  }
  return placed;
}

}  // namespace vibcnt::detail
