#include "library/models/level_list.h"

#include <optional>
#include <string>

#include "vibcnt/errors.h"

namespace vibcnt::detail {

void checkValues(const Levels& oscillator, std::optional<std::size_t> index) {
  if (oscillator.energies.empty()) throw Error(index, "no levels are given");
  std::optional<Decimal> before;
  for (const Decimal energy : oscillator.energies) {
    if (energy.units() <= 0) throw Error(index, "the level " + toString(energy) + " is not > 0");
    if (before && energy < *before) {
      throw Error(index, "the level " + toString(energy) + " is below the one before it, " + toString(*before));
    }
    before = energy;
  }
}

}  // namespace vibcnt::detail
