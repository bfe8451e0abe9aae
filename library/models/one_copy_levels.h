#pragma once

#include <map>
#include <utility>
#include <vector>

#include "vibcnt/count.h"
#include "vibcnt/decimal.h"
#include "vibcnt/oscillators.h"

// The levels of one copy of an oscillator as levelsOf lists them, each
// kind's listLevels (in its model's file) adding its own.
namespace vibcnt::detail {

struct OneCopyLevels {
  // Each energy once, ascending, with its states; the ground level first.
  std::vector<std::pair<Decimal::Units, Count>> levels{{0, 1}};
  // A solved or converted level's bound, by energy; none is 0, exact.
  std::map<Decimal::Units, Decimal::Units> bounds;
  Count copies = 1;   // the identical oscillators it stands for
  Count divisor = 1;  // its symmetry number

  // A level at or above the last: merged with it at the same energy.
  // Refuses more than mostRotorLevels.
  void add(Decimal::Units energy, Count states, Decimal::Units bound = 0);
  // A rotor's levels to `highest` and its symmetry number.
  void addRotor(const Oscillator& rotor, Decimal::Units highest);
};

}  // namespace vibcnt::detail
