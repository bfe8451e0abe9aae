#include "vibcnt/state_count.h"

#include "vibcnt/molecule.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/mode_table.h"
#include "grid/energy_grid.h"
#include "support/molecule_enumeration.h"
#include "support/plain_count.h"

namespace vibcnt {
namespace {

Decimal number(const char* text) {
  const ParsedDecimal parsed = parseDecimal(text);
  EXPECT_EQ(parsed.status, DecimalStatus::ok) << text;
  return parsed.value;
}

Grid gridOf(const char* cell, const char* top, Rounding rounding = Rounding::nearest) {
  Grid grid;
  grid.cell = number(cell);
  grid.top = number(top);
  grid.rounding = rounding;
  return grid;
}

struct Molecule {
  const char* name;
  std::vector<Oscillator> oscillators;
  Grid grid;
};

std::vector<Molecule> wholeCellMolecules() {
  return {
      {"harmonic", {Harmonic{number("3")}, Harmonic{number("5")}, Harmonic{number("11")}}, gridOf("1", "120")},
      {"degenerate", {Harmonic{number("4"), number("3")}, Harmonic{number("7"), number("2")}}, gridOf("1", "90")},
      {"morse",
       {Morse{number("20"), number("1")}, Morse{number("9"), number("0.5")}, Harmonic{number("6")}},
       gridOf("0.5", "80")},
      {"morse without end", {Morse{number("10"), number("-0.5")}, Harmonic{number("7")}}, gridOf("1", "100")},
      {"levels",
       {Levels{{number("2"), number("2"), number("9"), number("30")}}, Harmonic{number("5"), number("2")}},
       gridOf("1", "70")},
  };
}

// Each rounding and harmonic rule is read back by its name, and a name of
// neither, or in another case, is none.
TEST(StateCount, RoundingsAndHarmonicRulesByName) {
  for (const Rounding rounding : {Rounding::nearest, Rounding::down, Rounding::up}) {
    EXPECT_EQ(roundingNamed(roundingName(rounding)), rounding);
  }
  EXPECT_EQ(std::string(roundingName(Rounding::down)), "down");
  for (const HarmonicRule rule : {HarmonicRule::quantum, HarmonicRule::levels}) {
    EXPECT_EQ(harmonicRuleNamed(harmonicRuleName(rule)), rule);
  }
  EXPECT_EQ(std::string(harmonicRuleName(HarmonicRule::levels)), "levels");
  for (const char* name : {"Nearest", "sideways", "", "quantum "}) {
    EXPECT_EQ(roundingNamed(name), std::nullopt) << name;
  }
  EXPECT_EQ(harmonicRuleNamed("nearest"), std::nullopt);
}

TEST(StateCount, EqualsEnumerationOfEveryState) {
  for (const Molecule& molecule : wholeCellMolecules()) {
    SCOPED_TRACE(molecule.name);
    const StateCount count = countStates(molecule.oscillators, molecule.grid);
    const std::vector<std::uint64_t> states = enumeratedStates(molecule.oscillators, molecule.grid, Rounding::nearest);
    ASSERT_EQ(count.cells(), states.size());
    EXPECT_TRUE(count.levelsOnCells());
    EXPECT_TRUE(count.sameCount(Column::sumLow, Column::sum) && count.sameCount(Column::sumHigh, Column::sum));
    Count sum = 0;
    for (std::size_t j = 0; j < states.size(); ++j) {
      SCOPED_TRACE(j);
      sum += states[j];
      EXPECT_EQ(count.exactStates(j), Count{states[j]});
      EXPECT_EQ(count.exactSum(j), sum);
      EXPECT_EQ(count.exact(Column::sumLow, j), sum);
      EXPECT_EQ(count.exact(Column::sumHigh, j), sum);
      EXPECT_EQ(count.value(Column::density, j), static_cast<double>(states[j]) / toDouble(molecule.grid.cell));
    }
  }
}

// Whether d harmonic copies go as d passes or as one ladder of weighted
// levels (more copies than levels below the top: 90 of 200 cells holds 2
// levels, fewer than 5 copies), they are d copies of the oscillator.
TEST(StateCount, DegeneracyIsThatManyCopies) {
  const Grid grid = gridOf("1", "200");
  const std::vector<Oscillator> pairs[][2] = {
      {{Harmonic{number("7"), number("3")}}, {Harmonic{number("7")}, Harmonic{number("7")}, Harmonic{number("7")}}},
      {{Harmonic{number("90"), number("5")}, Harmonic{number("7")}},
       {Harmonic{number("90")}, Harmonic{number("90")}, Harmonic{number("90")}, Harmonic{number("90")},
        Harmonic{number("90")}, Harmonic{number("7")}}},
      {{Morse{number("30"), number("2"), number("2")}},
       {Morse{number("30"), number("2")}, Morse{number("30"), number("2")}}},
  };
  for (const auto& pair : pairs) {
    const StateCount degenerate = countStates(pair[0], grid);
    const StateCount copies = countStates(pair[1], grid);
    for (std::size_t j = 0; j < degenerate.cells(); ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(degenerate.exactStates(j), copies.exactStates(j));
    }
  }
}

// What no grid can count is refused where it is made, with the reason the
// count gives; what a grid decides (a quantum in cell 0) is left to it.
TEST(StateCount, OscillatorsAreCheckedWithoutAGrid) {
  const struct {
    Oscillator oscillator;
    const char* reason;
  } cases[] = {
      {Harmonic{number("0")}, "the wavenumber 0 is not > 0"},
      {Harmonic{number("100"), number("2.5")}, "the degeneracy 2.5 is not a whole number from 1 to 2147483647"},
      {Morse{number("1000"), number("400")}, "the wexe 400 is above we / 3: the ladder has no level above 0"},
      {Morse{number("-1"), number("0")}, "the we -1 is not > 0"},
      {Levels{{number("300"), number("200")}}, "the level 200 is below the one before it, 300"},
      {Levels{}, "no levels are given"},
      {Harmonic{number("0.3")}, nullptr},
      {Morse{number("1000"), number("-5"), number("3")}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason == nullptr ? "accepted" : c.reason);
    if (c.reason == nullptr) {
      EXPECT_NO_THROW(checkOscillator(c.oscillator));
      continue;
    }
    try {
      checkOscillator(c.oscillator);
      FAIL() << "accepted";
    } catch (const Error& refusal) {
      EXPECT_EQ(refusal.reason(), c.reason);
      EXPECT_FALSE(refusal.oscillator().has_value());
      // The count refuses it with the same reason, naming it.
      try {
        countStates(std::vector<Oscillator>{Harmonic{number("5")}, c.oscillator}, gridOf("1", "100"));
        FAIL() << "counted";
      } catch (const Error& counted) {
        EXPECT_EQ(counted.reason(), c.reason);
        EXPECT_EQ(counted.oscillator(), std::optional<std::size_t>{1});
      }
    }
  }
}

TEST(StateCount, WorkedExampleOfTheHeader) {
  using vibcnt::Decimal;
  std::vector<vibcnt::Oscillator> molecule{
      vibcnt::Harmonic{Decimal(1000)},
      vibcnt::Harmonic{Decimal(1500), Decimal(2)},
      vibcnt::Morse{Decimal(3000), vibcnt::parseDecimal("60").value},
  };
  vibcnt::Grid grid;
  grid.top = Decimal(10000);
  const StateCount count = countStates(molecule, grid);
  EXPECT_EQ(count.cells(), 10001U);
  EXPECT_EQ(count.exactSum(2000), Count{5});
  EXPECT_EQ(count.exactStates(3000), Count{4});
  EXPECT_EQ(count.exactStates(0), Count{1});
}

// Levels that are no whole number of cells: the true sum of states of the
// molecule as given lies within the bracket at every cell, and so does the
// count rounded to the nearest cell.
TEST(StateCount, TrueSumLiesWithinTheBracket) {
  const std::vector<Molecule> molecules = {
      {"harmonic",
       {Harmonic{number("3.3")}, Harmonic{number("5.71")}, Harmonic{number("11.5"), number("2")}},
       gridOf("1", "90")},
      {"morse and levels",
       {Morse{number("21.37"), number("1.1")}, Levels{{number("4.5"), number("4.5"), number("13.25")}},
        Harmonic{number("6.6")}},
       gridOf("0.7", "60")},
      {"coarse cells",
       {Harmonic{number("3.3")}, Harmonic{number("5.71")}, Morse{number("17.2"), number("-0.3")}},
       gridOf("2.5", "120")},
  };
  for (const Molecule& molecule : molecules) {
    SCOPED_TRACE(molecule.name);
    const StateCount count = countStates(molecule.oscillators, molecule.grid);
    EXPECT_FALSE(count.levelsOnCells());
    EXPECT_FALSE(count.sameCount(Column::sumLow, Column::sum) || count.sameCount(Column::sumHigh, Column::sum));
    const std::vector<std::uint64_t> truth = enumeratedTrueSums(molecule.oscillators, molecule.grid);
    const std::vector<std::uint64_t> low = enumeratedStates(molecule.oscillators, molecule.grid, Rounding::up);
    Count lowSum = 0;
    bool narrow = false;
    for (std::size_t j = 0; j < truth.size(); ++j) {
      SCOPED_TRACE(j);
      lowSum += low[j];
      const Count below = *count.exact(Column::sumLow, j);
      const Count above = *count.exact(Column::sumHigh, j);
      EXPECT_EQ(below, lowSum);
      EXPECT_LE(below, Count{truth[j]});
      EXPECT_GE(above, Count{truth[j]});
      EXPECT_LE(below, *count.exactSum(j));
      EXPECT_GE(above, *count.exactSum(j));
      narrow = narrow || below < above;
    }
    EXPECT_TRUE(narrow) << "the bracket never opened: the case shows nothing";
  }
}

// A quantum that rounds down to cell 0 leaves G high without a finite value.
TEST(StateCount, HighHasNoValueWhereRoundingDownReachesCellZero) {
  const std::vector<Oscillator> molecule = {Harmonic{number("0.6")}, Harmonic{number("2")}};
  const StateCount count = countStates(molecule, gridOf("1", "10"));
  EXPECT_FALSE(count.sumHighBounded());
  EXPECT_FALSE(count.sameCount(Column::sumHigh, Column::sum));
  EXPECT_FALSE(count.exact(Column::sumHigh, 3).has_value());
  EXPECT_TRUE(std::isnan(count.value(Column::sumHigh, 3)));
  // Rounded to the nearest cell, the quanta are 1 and 2 cells: 1, 1, 2, 2 states.
  EXPECT_EQ(count.exactSum(3), Count{6});
}

// vibcnt's own molecule on its own grid, its levels rounded down as its
// conversion truncates: the same numbers as the program's count.
TEST(StateCount, ProgramsTableGivesProgramsCounts) {
  std::vector<Oscillator> molecule;
  for (const std::int16_t wavenumber : program::builtInWavenumbers) molecule.push_back(Harmonic{Decimal(wavenumber)});
  const StateCount count = countStates(molecule, gridOf("2", "10000", Rounding::down));
  std::vector<double> sums(program::EnergyGrid::binCount);
  std::vector<double> bins(program::EnergyGrid::binCount);
  const auto modes = program::builtInModeTableInBins();
  program::plainCountStates(modes, {sums, bins}, [](std::int32_t, double) {});
  ASSERT_EQ(count.cells(), bins.size());
  for (std::size_t j = 1; j < bins.size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(count.value(Column::states, j), bins[j]);
    EXPECT_EQ(count.value(Column::sum, j), sums[j]);
  }
}

// One quantum of one cell, k times degenerate: cell n holds C(n + k - 1, k - 1)
// states and the sum to it is C(n + k, k), which passes 32, 64 and 128 bits
// on the way up.
TEST(StateCount, WidensAndThenLeavesTheExactRangeWhereTheSumsPassIt) {
  constexpr int copies = 40;
  constexpr int top = 400;
  // Pascal's triangle, saturated at 2^128 - 1, and in doubles.
  std::vector<std::vector<Count>> exact(top + copies + 1);
  std::vector<std::vector<double>> rough(top + copies + 1);
  for (std::size_t m = 0; m < exact.size(); ++m) {
    exact[m].assign(copies + 1, 0);
    rough[m].assign(copies + 1, 0);
    exact[m][0] = 1;
    rough[m][0] = 1;
    for (std::size_t r = 1; r <= std::min<std::size_t>(m, copies); ++r) {
      const Count a = exact[m - 1][r - 1];
      const Count b = r <= m - 1 ? exact[m - 1][r] : 0;
      exact[m][r] = a > ~Count{0} - b ? ~Count{0} : a + b;
      rough[m][r] = rough[m - 1][r - 1] + (r <= m - 1 ? rough[m - 1][r] : 0);
    }
  }
  const std::vector<Oscillator> molecule = {Harmonic{Decimal(1), Decimal(copies)}};
  const StateCount count = countStates(molecule, gridOf("1", "400"));
  std::size_t firstPast = top + 1;
  for (std::size_t n = 0; n <= top; ++n) {
    if (exact[n + copies][copies] == ~Count{0}) {
      firstPast = n;
      break;
    }
  }
  // A cell's own states pass 2^128 - 1 later than the sums do.
  std::size_t statesPast = top + 1;
  for (std::size_t n = 0; n <= top; ++n) {
    if (exact[n + copies - 1][copies - 1] == ~Count{0}) {
      statesPast = n;
      break;
    }
  }
  ASSERT_LT(firstPast, std::size_t{top});
  ASSERT_GT(firstPast, 100U);
  ASSERT_GT(statesPast, firstPast);
  EXPECT_EQ(count.exactCells(), firstPast);
  EXPECT_EQ(count.exactCells(Column::sum), firstPast);
  EXPECT_EQ(count.exactCells(Column::states), statesPast);
  EXPECT_EQ(count.exactCells(Column::energy), count.cells());
  for (std::size_t n = 0; n <= top; ++n) {
    SCOPED_TRACE(n);
    if (n < statesPast) {
      EXPECT_EQ(count.exactStates(n), exact[n + copies - 1][copies - 1]);
    } else {
      EXPECT_FALSE(count.exactStates(n).has_value());
    }
    if (n < firstPast) {
      EXPECT_EQ(count.exactSum(n), exact[n + copies][copies]);
      EXPECT_EQ(count.value(Column::sum, n), static_cast<double>(exact[n + copies][copies]));
    } else {
      EXPECT_FALSE(count.exactSum(n).has_value());
      EXPECT_NEAR(count.value(Column::sum, n) / rough[n + copies][copies], 1.0, 1e-12);
    }
  }
}

TEST(StateCount, ExactCountsBecomeCorrectlyRoundedDoubles) {
  // 2^53 + 1 lies halfway between two doubles: it goes to the even one.
  // 2^100 + 2^47 + 1 lies just above halfway, and goes up.
  const struct {
    Count count;
    double rounded;
  } cases[] = {{(Count{1} << 53) + 1, 9007199254740992.0},
               {(Count{1} << 53) + 3, 9007199254740996.0},
               {(Count{1} << 100) + (Count{1} << 47) + 1, std::ldexp(1.0, 100) + std::ldexp(1.0, 48)}};
  for (const auto& c : cases) EXPECT_EQ(static_cast<double>(c.count), c.rounded);
  EXPECT_EQ(toString(Count{0}), "0");
  EXPECT_EQ(toString(Count{1} << 64), "18446744073709551616");
  EXPECT_EQ(toString(~Count{0}), "340282366920938463463374607431768211455");
}

// The largest degeneracy allowed counts in a handful of passes, not one a
// copy: n quanta of d identical oscillators lie in C(n + d - 1, n) ways,
// through 32, 64 and 128 bits and past them.
TEST(StateCount, LargeDegeneracyIsOneLadderOfMultisetWeights) {
  const Count d = 2147483647;
  const StateCount count =
      countStates(std::vector<Oscillator>{Harmonic{number("1000"), number("2147483647")}}, gridOf("1", "30000"));
  Count ways = 1;
  for (Count n = 1; n <= 4; ++n) {
    ways = ways * (n + d - 1) / n;  // C(n + d - 1, n), each step whole and below 2^125
    SCOPED_TRACE(static_cast<int>(n));
    EXPECT_EQ(count.exactStates(static_cast<std::size_t>(n) * 1000), ways);
    EXPECT_EQ(count.exactStates(static_cast<std::size_t>(n) * 1000 + 1), Count{0});
  }
  // C(d + 4, 5) is about 3.8e44: past the exact range, a double near it.
  EXPECT_EQ(count.exactCells(), 5000U);
  EXPECT_NEAR(count.value(Column::states, 5000) / 3.805993856077412e44, 1.0, 1e-12);
}

// A count past its budget of work is refused before it starts, with its
// estimate; a hook that asks to stop ends it between passes.
TEST(StateCount, WorkPastTheBudgetIsRefusedAndACancelledCountEnds) {
  Grid grid = gridOf("1", "100000");
  grid.maxWork = 1000000;
  grid.ladders = LadderMethod::passes;  // the passes' work; the transform's is its own test's
  try {
    countStates(std::vector<Oscillator>{Harmonic{Decimal(3)}, Morse{Decimal(5), Decimal(0)}}, grid);
    FAIL() << "no refusal";
  } catch (const Error& refusal) {
    EXPECT_EQ(refusal.field(), "maxWork");
    // One harmonic pass, and a copy and a pass for each of the Morse
    // ladder's 100000 / 5 levels (v(v + 1) * 0 is no anharmonicity at all).
    EXPECT_EQ(refusal.reason(), "the count would take " + std::to_string((1 + 20001) * std::uint64_t{100001}) +
                                    " cell updates, more than the 1000000 allowed");
  }
  // Levels that share a cell are one pass, of their number's weight: 1000
  // levels a copy and three passes rounded to the nearest cell (10, 20, 30),
  // three rounded down (10, 20, 30) and four up (10, 21, 30, 31), not a
  // thousand passes each.
  Levels shared;
  for (const char* level : {"10", "20.2", "30"}) {
    for (int k = 0; k < 333; ++k) shared.energies.push_back(Decimal(level));
  }
  shared.energies.push_back(Decimal("30.4"));
  grid.maxWork = 13 * std::uint64_t{100001};
  const StateCount sharedCount = countStates(std::vector<Oscillator>{shared}, grid);
  EXPECT_EQ(sharedCount.exactStates(20), Count{333});
  EXPECT_EQ(sharedCount.exactStates(30), Count{334});
  EXPECT_EQ(sharedCount.exactStates(40), Count{0});
  grid.maxWork = 13 * std::uint64_t{100001} - 1;
  EXPECT_THROW(countStates(std::vector<Oscillator>{shared}, grid), Error);
  grid.maxWork = Grid{}.maxWork;
  int asked = 0;
  grid.cancelled = [&asked] { return ++asked == 3; };
  EXPECT_THROW(countStates(std::vector<Oscillator>{Harmonic{Decimal(3), Decimal(1000)}}, grid), Cancelled);
  EXPECT_EQ(asked, 3);
  grid.cancelled = [] { return false; };
  EXPECT_EQ(countStates(std::vector<Oscillator>{Harmonic{Decimal(3), Decimal(2)}}, grid).exactStates(6), Count{3});
}

TEST(StateCount, GridPastTheMemoryItMayTakeIsRefusedBeforeTheCount) {
  Grid grid = gridOf("1", "1000000");
  grid.memoryLimit = 100000;
  try {
    countStates(std::vector<Oscillator>{Harmonic{Decimal(3)}}, grid);
    FAIL() << "no refusal";
  } catch (const GridTooLarge& refusal) {
    EXPECT_EQ(refusal.cells(), 1000001U);
    EXPECT_STREQ(refusal.what(),
                 "a grid of 1000001 cells needs 4250004 bytes, more than the 100000 bytes of the limit set");
  }
  grid.top = number("1e20");
  grid.memoryLimit = 0;
  EXPECT_THROW(countStates(std::vector<Oscillator>{Harmonic{Decimal(3)}}, grid), GridTooLarge);
  // A need past what 128 bits hold is said as such, not as a number.
  grid.top = number("1e20");
  grid.cell = number("1e-18");
  try {
    countStates(std::vector<Oscillator>{Harmonic{Decimal(3)}}, grid);
    FAIL() << "no refusal";
  } catch (const GridTooLarge& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("needs more than 2^128 bytes, more than the "), std::string::npos)
        << refusal.what();
  }
}

// A molecule's ground electronic degeneracy multiplies every value; the
// exact ranges end where a product would pass 2^128 - 1.
TEST(StateCount, ElectronicDegeneracyMultipliesTheCounts) {
  vibcnt::Molecule molecule;
  molecule.oscillators = {Harmonic{number("1"), number("40")}};
  molecule.electronicDegeneracy = 3;
  const Grid grid = gridOf("1", "124");
  const StateCount plain = countStates(molecule.oscillators, grid);
  const StateCount tripled = countStates(molecule, grid);
  EXPECT_EQ(tripled.multiplier(), 3U);
  ASSERT_EQ(plain.exactCells(), plain.cells()) << "every sum below 2^128 - 1 on its own";
  const Count most = ~Count{0};
  std::size_t exactTo = 0;
  while (exactTo < plain.cells() && *plain.exactSum(exactTo) <= most / 3) ++exactTo;
  ASSERT_LT(exactTo, plain.cells()) << "three times the last sums pass it";
  EXPECT_EQ(tripled.exactCells(Column::sum), exactTo);
  for (std::size_t j = 0; j < plain.cells(); ++j) {
    if (j < exactTo) {
      EXPECT_EQ(tripled.exactSum(j), 3 * *plain.exactSum(j)) << j;
    } else {
      EXPECT_FALSE(tripled.exactSum(j).has_value()) << j;
    }
    EXPECT_DOUBLE_EQ(tripled.value(Column::sum, j), 3 * plain.value(Column::sum, j)) << j;
    EXPECT_EQ(tripled.exactStates(j), 3 * *plain.exactStates(j)) << j;
  }
  std::vector<double> filled(tripled.cells());
  tripled.fill(Column::density, filled);
  EXPECT_EQ(filled[10], 3 * plain.value(Column::density, 10));
}

}  // namespace
}  // namespace vibcnt
