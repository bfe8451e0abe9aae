#include "library/models/one_copy_levels.h"

#include <algorithm>

#include "library/models/cell_ladder.h"
#include "library/models/rotor_levels.h"

namespace vibcnt::detail {

void OneCopyLevels::add(Decimal::Units energy, Count states, Decimal::Units bound) {
  if (bound > 0) bounds[energy] = std::max(bounds[energy], bound);
  if (levels.back().first == energy) {
    levels.back().second += states;
    return;
  }
  if (levels.size() > mostRotorLevels) refuseTooManyLevels("the oscillator");
  levels.emplace_back(energy, states);
}

void OneCopyLevels::addRotor(const Oscillator& rotor, Decimal::Units highest) {
  const RotorLevels made = rotorLevels(rotor, highest);
  for (const RotorLevel& level : made.levels) add(level.energy, level.states, made.bound.of(level.energy));
  divisor = static_cast<Count>(symmetryNumberOf(rotor).units() / Decimal::unitsPerOne);
}

}  // namespace vibcnt::detail
