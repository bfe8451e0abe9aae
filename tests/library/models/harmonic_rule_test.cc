// The other convention for harmonic oscillators: each level v * wavenumber
// rounded to a cell on its own, against an enumeration of the levels.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/molecule_enumeration.h"
#include "vibcnt/state_count.h"

namespace vibcnt {
namespace {

std::vector<Units> harmonicStates(const char* wavenumber, Units highest) {
  std::vector<Units> states;
  const Units w = Decimal(wavenumber).units();
  for (Units v = 0; v * w <= highest; ++v) states.push_back(v * w);
  return states;
}

// Each level rounded one by one, d copies d ladders, under each rounding
// rule and its bracket; a quantum below half a cell, which the quantum rule
// refuses, is counted, its G high finite.
TEST(HarmonicLevels, EachLevelIsRoundedOnItsOwn) {
  const Units highest = Decimal(120).units();
  const struct {
    std::string name;
    std::vector<Oscillator> molecule;
    std::vector<std::vector<Units>> states;
  } cases[] = {
      {"two wavenumbers off the cells",
       {Harmonic{Decimal("7.3")}, Harmonic{Decimal("11.45")}},
       {harmonicStates("7.3", highest), harmonicStates("11.45", highest)}},
      {"a degenerate one, and one below half a cell",
       {Harmonic{Decimal("3.35"), Decimal(2)}, Harmonic{Decimal("0.2")}},
       {harmonicStates("3.35", highest), harmonicStates("3.35", highest), harmonicStates("0.2", highest)}},
  };
  for (const auto& c : cases) {
    for (const Rounding rounding : {Rounding::nearest, Rounding::down, Rounding::up}) {
      SCOPED_TRACE(c.name + ", rounding " + std::to_string(static_cast<int>(rounding)));
      Grid grid;
      grid.cell = Decimal("0.5");
      grid.top = Decimal(40);
      grid.rounding = rounding;
      grid.harmonic = HarmonicRule::levels;
      const StateCount count = countStates(c.molecule, grid);
      ASSERT_TRUE(count.sumHighBounded());
      const Units cell = grid.cell.units();
      EXPECT_TRUE(countEqualsEnumeration(count, c.states, 0, cell, rounding));
    }
  }
  // The quantum rule refuses 0.2 cm-1 on cells of 0.5, rounded to the nearest.
  Grid grid;
  grid.cell = Decimal("0.5");
  grid.top = Decimal(40);
  EXPECT_THROW(countStates(std::vector<Oscillator>{Harmonic{Decimal("0.2")}}, grid), Error);
}

}  // namespace
}  // namespace vibcnt
