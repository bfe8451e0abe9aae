#include "library/models/cell_ladder.h"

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
    // Only a rotor's levels are made before the count: a hindered rotor's
    // solved, the others' listed and sorted.
    const std::optional<double> made =
        std::visit([&](const auto& kind) { return levelsWork(kind, reach, index); }, molecule[index]);
    if (!made) continue;
    const double more = *made;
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
