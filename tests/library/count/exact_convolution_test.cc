// Ladders added by exact convolution against the same ladders added pass by
// pass: every column, every cell, exact values and doubles alike.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vibcnt/state_count.h"

namespace vibcnt {
namespace {

StateCount countBy(LadderMethod method, const std::vector<Oscillator>& molecule, Grid grid) {
  grid.ladders = method;
  return countStates(molecule, grid);
}

// Two counts are the same in every column of every cell: the same exact
// ranges, the same exact values and the same doubles, bit for bit.
void expectSameCounts(const StateCount& a, const StateCount& b, const std::string& name) {
  ASSERT_EQ(a.cells(), b.cells()) << name;
  EXPECT_EQ(a.sumHighBounded(), b.sumHighBounded()) << name;
  for (const Column column : {Column::states, Column::sum, Column::sumLow, Column::sumHigh}) {
    const auto c = static_cast<int>(column);
    ASSERT_EQ(a.exactCells(column), b.exactCells(column)) << name << ", column " << c;
    for (std::size_t j = 0; j < a.cells(); ++j) {
      ASSERT_EQ(a.exact(column, j), b.exact(column, j)) << name << ", column " << c << ", cell " << j;
      const double x = a.value(column, j);
      const double y = b.value(column, j);
      ASSERT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << name << ", column " << c << ", cell " << j;
    }
  }
}

Levels randomLevels(std::mt19937_64& random, int count, std::uint64_t highest) {
  std::vector<Decimal::Units> energies;
  for (int k = 0; k < count; ++k) energies.push_back(1 + static_cast<Decimal::Units>(random() % highest));
  std::sort(energies.begin(), energies.end());
  Levels levels;
  // Some repeated, so that cells hold more than one level; some off the cells.
  for (const Decimal::Units e : energies) levels.energies.push_back(Decimal::fromUnits(e * Decimal::unitsPerOne / 4));
  return levels;
}

TEST(ExactConvolution, EqualsThePassByPassCountCellByCell) {
  std::mt19937_64 random(35);
  struct Case {
    std::string name;
    std::vector<Oscillator> molecule;
    const char* cell;
    const char* top;
  };
  const std::vector<Case> cases{
      {"random ladders off the cells",
       {Harmonic{Decimal("13.3")}, randomLevels(random, 300, 4000), randomLevels(random, 50, 400)},
       "1",
       "900"},
      {"a symmetric top with vibrations",
       {Harmonic{Decimal("141.8")}, Harmonic{Decimal("163.6")}, SymmetricTop{Decimal("0.31"), Decimal("0.13")}},
       "0.5",
       "1500"},
      {"a top from moments of inertia",
       {Harmonic{Decimal("328.3")},
        SymmetricTop{Decimal(0), Decimal(0), Decimal(2), Decimal("54.2219"), Decimal("127.6029")}},
       "0.25",
       "800"},
      {"Morse ladders, three copies and one without end",
       {Morse{Decimal("301.7"), Decimal("1.9"), Decimal(3)}, Morse{Decimal("55.5"), Decimal("-0.05")},
        Harmonic{Decimal("97")}},
       "1",
       "2500"},
      {"sums past 2^64", {Harmonic{Decimal(1), Decimal(24)}, randomLevels(random, 40, 200)}, "1", "100"},
      // Cells past 2^124, sums below 2^127: three primes, their product
      // past 2^185, their last digit in use.
      {"sums near 2^128", {Harmonic{Decimal(1), Decimal(60)}, Levels{{Decimal("0.75")}}}, "1", "70"},
      // C(n + 40, 40) passes 2^128 - 1 at n = 125: no transform can hold it,
      // and the passes go on in doubles.
      {"sums past 2^128", {Harmonic{Decimal(1), Decimal(40)}, randomLevels(random, 20, 100)}, "1", "160"},
  };
  for (const Case& c : cases) {
    for (const Rounding rounding : {Rounding::nearest, Rounding::down, Rounding::up}) {
      Grid grid;
      grid.cell = Decimal(c.cell);
      grid.top = Decimal(c.top);
      grid.rounding = rounding;
      const StateCount passes = countBy(LadderMethod::passes, c.molecule, grid);
      const StateCount transform = countBy(LadderMethod::transform, c.molecule, grid);
      expectSameCounts(passes, transform, c.name + ", rounding " + std::to_string(static_cast<int>(rounding)));
      if (c.name == "sums past 2^64") {
        EXPECT_GT(*passes.exactSum(passes.cells() - 1), Count{1} << 64);
      }
      if (c.name == "sums near 2^128") {
        EXPECT_GT(*passes.exactStates(passes.cells() - 1), Count{1} << 124);
      }
      if (c.name == "sums past 2^128") {
        EXPECT_LT(passes.exactCells(), passes.cells());
      }
    }
  }
}

// The cost model leaves a harmonic oscillator and a short ladder to their
// passes and takes a top of many levels to the transform, whose count is
// the same; the transform asks the cancellation hook.
TEST(ExactConvolution, IsChosenForLongLaddersAndCanBeCancelled) {
  Grid grid;
  grid.cell = Decimal("0.1");
  grid.top = Decimal(10000);
  const std::vector<Oscillator> top{Harmonic{Decimal("141.8")}, SymmetricTop{Decimal("0.31"), Decimal("0.13")}};
  // Far below the passes' work (10^10 and more), above the transforms'.
  grid.maxWork = 3'000'000'000;
  EXPECT_THROW(countBy(LadderMethod::passes, top, grid), Error);
  const StateCount chosen = countBy(LadderMethod::automatic, top, grid);
  expectSameCounts(chosen, countBy(LadderMethod::transform, top, grid), "a top");
  // A short ladder stays passes, within a work its transform would pass.
  grid.top = Decimal(3000);
  grid.maxWork = 30'001 * 4;
  EXPECT_NO_THROW(countBy(LadderMethod::automatic, {Levels{{Decimal(5), Decimal(7)}}}, grid));
  EXPECT_THROW(countBy(LadderMethod::transform, {Levels{{Decimal(5), Decimal(7)}}}, grid), Error);
  // Ladders taken for transforms whose count passes 2^128 are passes
  // after all, and refused where they pass the work allowed. (One such
  // ladder alone is the initial cells, within any work.)
  Levels many;
  for (int k = 1; k <= 10000; ++k) many.energies.push_back(Decimal(k));
  grid.cell = Decimal(1);
  grid.top = Decimal(30000);
  grid.maxWork = 200'000'000;
  EXPECT_NO_THROW(countBy(LadderMethod::automatic, {Harmonic{Decimal(1), Decimal(40)}, many}, grid));
  try {
    countBy(LadderMethod::automatic, {Harmonic{Decimal(1), Decimal(40)}, many, many}, grid);
    FAIL() << "passes past the work allowed were made";
  } catch (const Error& refusal) {
    EXPECT_EQ(refusal.field(), "maxWork");
  }
  grid.maxWork = Grid{}.maxWork;
  int asked = 0;
  grid.cancelled = [&] { return ++asked >= 1; };
  EXPECT_THROW(countBy(LadderMethod::transform, {Levels{{Decimal(5), Decimal(7)}}}, grid), Cancelled);
  EXPECT_GE(asked, 1);
}

}  // namespace
}  // namespace vibcnt
