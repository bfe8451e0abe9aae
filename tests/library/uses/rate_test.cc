#include "vibcnt/rate.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/molecule_enumeration.h"

namespace vibcnt {
namespace {

Decimal number(const char* text) { return Decimal(text); }

Grid gridOf(const char* cell, const char* top) {
  Grid grid;
  grid.cell = number(cell);
  grid.top = number(top);
  return grid;
}

// Whether `low` is the largest double at or below a / b and `high` the
// smallest at or above it, for whole a and b: each product with b is exact
// in 128 bits where the doubles are whole, and in long double otherwise.
bool largestAtOrBelow(double low, long double a, long double b) {
  return static_cast<long double>(low) * b <= a && static_cast<long double>(std::nextafter(low, INFINITY)) * b > a;
}
bool smallestAtOrAbove(double high, long double a, long double b) {
  return static_cast<long double>(high) * b >= a && static_cast<long double>(std::nextafter(high, 0.0)) * b < a;
}

// Levels off the cells, so that the bracket is three counts.
const std::vector<Oscillator> offCells{Harmonic{number("10.3")}, Harmonic{number("14.6")},
                                       Morse{number("25.2"), number("0.4")}, Levels{{number("3.7"), number("8.1")}}};

// The density over each window holds the true states of the window, and is
// the quotient of the counts rounded as it says: to the nearest, the low
// bound down, the high bound up.
TEST(DensityWindow, BracketHoldsTheTrueStatesOfEachWindow) {
  const Grid grid = gridOf("1", "150");
  const StateCount count = countStates(offCells, grid);
  const std::vector<Units> energies = enumeratedTrueEnergies(offCells, grid, 2 * grid.top.units());
  const std::vector<std::uint64_t> states = enumeratedStates(offCells, grid, Rounding::nearest);
  for (const int cells : {1, 3, 7}) {
    SCOPED_TRACE(cells);
    const DensityWindow window = densityWindow(count, Decimal(cells));
    const auto h = static_cast<std::size_t>(cells / 2);
    ASSERT_EQ(window.halfCells, h);
    ASSERT_EQ(window.density.size(), count.cells());
    for (std::size_t j = 0; j < count.cells(); ++j) {
      if (j + h >= count.cells()) {
        EXPECT_TRUE(std::isnan(window.density[j]) && std::isnan(window.low[j]) && std::isnan(window.high[j])) << j;
        continue;
      }
      std::uint64_t inWindow = 0;
      for (std::size_t i = j >= h ? j - h : 0; i <= j + h; ++i) inWindow += states[i];
      EXPECT_EQ(window.density[j], static_cast<double>(inWindow) / cells) << j;
      // The true states in (E - w/2, E + w/2], in units of 10^-18 cm-1.
      const Units centre = static_cast<Units>(j) * Decimal::unitsPerOne;
      const Units half = static_cast<Units>(cells) * Decimal::unitsPerOne / 2;
      std::uint64_t truly = 0;
      for (const Units energy : energies) truly += energy > centre - half && energy <= centre + half ? 1 : 0;
      EXPECT_LE(static_cast<long double>(window.low[j]) * cells, truly) << j;
      EXPECT_GE(static_cast<long double>(window.high[j]) * cells, truly) << j;
    }
    if (cells == 1) {
      for (std::size_t j = 0; j < count.cells(); ++j) EXPECT_EQ(window.density[j], count.value(Column::density, j));
    }
  }
}

// Counts past 2^64: each value is still the exact quotient rounded, which
// 128-bit arithmetic on the exact sums tells.
TEST(DensityWindow, LargeCountsAreQuotientsRoundedAsTheySay) {
  const std::vector<Oscillator> molecule{Harmonic{number("1"), number("40")}, Harmonic{number("0.7")}};
  const StateCount count = countStates(molecule, gridOf("0.1", "100"));
  const DensityWindow window = densityWindow(count, number("0.3"));
  const std::size_t j = count.cells() - 2;
  ASSERT_EQ(count.exactCells(), count.cells());
  const Count difference = *count.exactSum(j + 1) - *count.exactSum(j - 2);
  ASSERT_GT(difference, Count{1} << 100);
  // rho = difference / 0.3 = 10 * difference / 3.
  const auto bound = [](double value) { return static_cast<Count>(value); };  // whole: far above 2^53
  EXPECT_TRUE(bound(window.low[j]) * 3 <= 10 * difference &&
              bound(std::nextafter(window.low[j], INFINITY)) * 3 > 10 * difference);
  EXPECT_TRUE(bound(window.high[j]) * 3 >= 10 * difference &&
              bound(std::nextafter(window.high[j], 0.0)) * 3 < 10 * difference);
  EXPECT_TRUE(window.density[j] == window.low[j] || window.density[j] == window.high[j]);
}

TEST(DensityWindow, QuotientsOfSmallCountsAreDirected) {
  // One state in each of cells 0 and 1: a window of 3 cells at cell 0 holds 2.
  const StateCount count = countStates(std::vector<Oscillator>{Harmonic{number("1.01")}}, gridOf("1", "10"));
  const DensityWindow window = densityWindow(count, number("3"));
  EXPECT_EQ(window.density[0], 2.0 / 3);
  EXPECT_TRUE(largestAtOrBelow(window.low[0], 1, 3)) << "the level 1.01 goes up to cell 2: one state, at cell 0";
  EXPECT_TRUE(smallestAtOrAbove(window.high[0], 2, 3));
}

struct Enumerated {
  std::vector<std::uint64_t> sums;  // to each cell, levels rounded to the nearest
  std::vector<Units> energies;      // true
};

Enumerated enumerated(const std::vector<Oscillator>& molecule, const Grid& grid) {
  Enumerated result;
  const std::vector<std::uint64_t> states = enumeratedStates(molecule, grid, Rounding::nearest);
  std::uint64_t sum = 0;
  for (const std::uint64_t cell : states) result.sums.push_back(sum += cell);
  result.energies = enumeratedTrueEnergies(molecule, grid, 2 * grid.top.units());
  return result;
}

constexpr double light = 29979245800.0;

// k(E) is the quotient of the enumerated counts, and its bracket holds the
// true k of the levels as given: on the cells and off them, with a barrier
// off the cells and more than one path.
TEST(Rrkm, EqualsTheQuotientOfEnumeratedCountsAndItsBracketHoldsTheTrueK) {
  const struct {
    const char* name;
    std::vector<Oscillator> reactant;
    std::vector<Oscillator> transitionState;
    Grid grid;
    const char* barrier;
    const char* paths;
    const char* window;
  } cases[] = {
      {"on the cells",
       {Harmonic{number("100")}, Harmonic{number("150")}, Harmonic{number("230")}, Harmonic{number("310")}},
       {Harmonic{number("120")}, Harmonic{number("260")}},
       gridOf("10", "3000"),
       "500",
       "1",
       "30"},
      {"off the cells",
       offCells,
       {Harmonic{number("12.7")}, Harmonic{number("21.1")}},
       gridOf("1", "150"),
       "40.4",
       "2",
       "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StateCount reactant = countStates(c.reactant, c.grid);
    const StateCount transitionState = countStates(c.transitionState, c.grid);
    RateOptions options;
    options.barrier = number(c.barrier);
    options.paths = number(c.paths);
    options.window = number(c.window);
    const RateConstants rates = rrkm(reactant, transitionState, options);
    const Enumerated r = enumerated(c.reactant, c.grid);
    const Enumerated ts = enumerated(c.transitionState, c.grid);
    const double cell = toDouble(c.grid.cell);
    const double width = toDouble(*options.window);
    const auto h = static_cast<std::int64_t>(rates.density.halfCells);
    const auto e0 = static_cast<std::int64_t>(rates.barrierCell);
    EXPECT_EQ(e0, std::llround(toDouble(options.barrier) / cell));
    std::size_t bracketed = 0;
    for (std::int64_t j = 0; j + h < static_cast<std::int64_t>(reactant.cells()); ++j) {
      const auto at = static_cast<std::size_t>(j);
      const auto sumTo = [](const Enumerated& e, std::int64_t i) {
        return i < 0 ? 0.0 : double(e.sums[std::size_t(i)]);
      };
      const double w = sumTo(ts, j - e0);
      const double states = sumTo(r, j + h) - sumTo(r, j - h - 1);
      EXPECT_EQ(rates.w[at], w) << j;
      const double k = toDouble(options.paths) * light * w * width / states;
      if (j < e0) {
        EXPECT_EQ(rates.k[at], 0) << j << ": below the barrier, whatever the density";
      } else if (states == 0) {
        EXPECT_TRUE(std::isnan(rates.k[at])) << j;
      } else {
        EXPECT_NEAR(rates.k[at], k, 4e-16 * k) << j;
      }
      // The true k: W from the true energies at or below E - E0, rho from
      // those in the window.
      const Units energy = static_cast<Units>(j) * c.grid.cell.units();
      const Units half = static_cast<Units>(rates.density.width.units() / 2);
      double trueW = 0;
      for (const Units e : ts.energies) trueW += e <= energy - options.barrier.units() ? 1 : 0;
      double trueStates = 0;
      for (const Units e : r.energies) trueStates += e > energy - half && e <= energy + half ? 1 : 0;
      if (trueStates == 0 || std::isnan(rates.kHigh[at])) continue;
      const double trueK = toDouble(options.paths) * light * trueW * width / trueStates;
      EXPECT_LE(rates.kLow[at], trueK * (1 + 4e-16)) << j;
      EXPECT_GE(rates.kHigh[at], trueK * (1 - 4e-16)) << j;
      ++bracketed;
    }
    EXPECT_GT(bracketed, 10U);
  }
}

// With a classical rotor the counts are real and the bounds are made in
// doubles rounded outward: they still hold the true density and k, from
// the vibrations' true energies under the rotor's G(E) = E / B.
TEST(Rrkm, WithAClassicalRotorItsBracketHoldsTheTrueK) {
  const LinearRotor rotor{number("1.37"), Decimal(1), std::nullopt, true};
  const std::vector<Oscillator> reactant{Harmonic{number("97.3")}, Harmonic{number("143.9")}, rotor};
  const std::vector<Oscillator> transitionState{Harmonic{number("211.1")}, rotor};
  const Grid grid = gridOf("2", "1200");
  RateOptions options;
  options.barrier = number("300.5");
  options.window = number("30");
  const RateConstants rates = rrkm(countStates(reactant, grid), countStates(transitionState, grid), options);
  const auto truth = [&](const std::vector<Oscillator>& vibrations, long double e) {
    long double sum = 0;
    for (const Units energy : enumeratedTrueEnergies(vibrations, grid, 2 * grid.top.units())) {
      const long double above = e - static_cast<long double>(energy) / static_cast<long double>(Decimal::unitsPerOne);
      if (above > 0) sum += above / 1.37L;
    }
    return sum;
  };
  const std::vector<Oscillator> vibrations(reactant.begin(), reactant.end() - 1);
  const std::vector<Oscillator> tsVibrations(transitionState.begin(), transitionState.end() - 1);
  std::size_t bracketed = 0;
  for (std::size_t j = 0; j + rates.density.halfCells < rates.k.size(); ++j) {
    const long double e = 2.0L * static_cast<long double>(j);
    const long double states = truth(vibrations, e + 15) - truth(vibrations, e - 15);
    ASSERT_LE(rates.density.low[j], states / 30) << j;
    ASSERT_GE(rates.density.high[j], states / 30) << j;
    const long double trueK = light * truth(tsVibrations, e - 300.5L) * 30 / states;
    ASSERT_LE(rates.kLow[j], trueK) << j;
    // No upper bound where the window's fewest states are none.
    if (std::isnan(rates.kHigh[j])) continue;
    ASSERT_GE(rates.kHigh[j], trueK) << j;
    if (trueK > 0) ++bracketed;
  }
  EXPECT_GT(bracketed, 300U);
  const std::size_t last = rates.k.size() - 1 - rates.density.halfCells;
  EXPECT_LT(rates.kHigh[last] / rates.kLow[last], 4) << rates.kLow[last] << " " << rates.kHigh[last];
}

TEST(Rrkm, BarrierInAUnitGoesToItsNearestCell) {
  const Grid grid = gridOf("1", "400");
  const StateCount molecule = countStates(std::vector<Oscillator>{Harmonic{number("5")}}, grid);
  RateOptions options;
  options.barrier = number("1");
  options.barrierUnit = EnergyUnit::kilojoulePerMole;  // 83.5934722... cm-1
  const RateConstants rates = rrkm(molecule, molecule, options);
  EXPECT_EQ(rates.barrierCell, 84U);
  EXPECT_EQ(rates.k[83], 0);
  EXPECT_GT(rates.k[84], 0);
  EXPECT_EQ(rates.kLow[83], 0) << "k low takes the barrier up to cell 84";
  EXPECT_GT(rates.kHigh[83], 0) << "k high takes it down to cell 83";
  EXPECT_EQ(rates.density.width, number("11")) << "the smallest odd number of cells at least 10 cm-1";
}

// A symmetry number divides its molecule's states: a reactant's doubles
// k and halves its density, exactly, as a transition state's halves k.
TEST(Rrkm, SymmetryNumbersDivideTheCounts) {
  const Grid grid = gridOf("1", "600");
  const auto count = [&](const char* sigma) {
    return countStates(std::vector<Oscillator>{Harmonic{number("100")}, LinearRotor{number("1.5"), number(sigma)}},
                       grid);
  };
  const StateCount ts = countStates(std::vector<Oscillator>{Harmonic{number("120")}, Rotor{number("2")}}, grid);
  RateOptions options;
  options.barrier = number("50");
  // One width for every count: an automatic window widens where a
  // symmetry number thins the states.
  options.window = number("11");
  const RateConstants plain = rrkm(count("1"), ts, options);
  const RateConstants halved = rrkm(count("2"), ts, options);
  const RateConstants slower = rrkm(
      count("1"), countStates(std::vector<Oscillator>{Harmonic{number("120")}, Rotor{number("2"), number("2")}}, grid),
      options);
  std::size_t compared = 0;
  for (std::size_t j = 60; j + 5 < grid.top.units() / Decimal::unitsPerOne; ++j) {
    if (!(plain.k[j] > 0)) continue;
    EXPECT_EQ(halved.k[j], 2 * plain.k[j]) << j;
    EXPECT_EQ(halved.density.density[j], plain.density.density[j] / 2) << j;
    EXPECT_EQ(slower.k[j], plain.k[j] / 2) << j;
    EXPECT_EQ(slower.w[j], plain.w[j] / 2) << j;
    ++compared;
  }
  EXPECT_GT(compared, 100U);
}

TEST(Rrkm, RefusesWhatItCannotCompute) {
  const StateCount one = countStates(std::vector<Oscillator>{Harmonic{number("50")}}, gridOf("1", "400"));
  const StateCount other = countStates(std::vector<Oscillator>{Harmonic{number("50")}}, gridOf("2", "400"));
  const auto field = [](const auto& call) {
    try {
      call();
    } catch (const Error& refusal) {
      return refusal.field() + ": " + refusal.what();
    }
    return std::string("accepted");
  };
  RateOptions options;
  EXPECT_EQ(field([&] { densityWindow(one, number("4")); }),
            "window: the window 4 is not an odd whole number of cells of 1 cm-1");
  EXPECT_EQ(field([&] { densityWindow(other, number("3")); }),
            "window: the window 3 is not an odd whole number of cells of 2 cm-1");
  EXPECT_EQ(field([&] { rrkm(one, other, options); }),
            "cell: the reactant and the transition state are counted on different grids");
  options.paths = number("0");
  EXPECT_EQ(field([&] { rrkm(one, one, options); }), "paths: the reaction path degeneracy 0 is not > 0");
  options.paths = number("1");
  options.barrier = number("-1");
  EXPECT_EQ(field([&] { rrkm(one, one, options); }), "barrier: the barrier -1 is below 0");
  options.barrier = number("100");
  options.tunnelling = Tunnelling::eckart;
  EXPECT_EQ(field([&] { rrkm(one, one, options); }),
            "reactionEnergy: Eckart tunnelling needs the reaction energy (products minus reactants)");
}

// gridField(), kept for one release, spells each field as the commands did
// before field() gave the library's own name.
TEST(Rrkm, DeprecatedGridFieldKeepsTheCommandsSpelling) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  for (const auto& [field, spelling] : {std::pair<const char*, const char*>{"maxWork", "max-work"},
                                        {"reactionEnergy", "reaction-energy"},
                                        {"imaginaryFrequency", "imaginary-frequency"},
                                        {"transitionState", "ts"},
                                        {"secondReactant", "reactant2"},
                                        {"window", "window"},
                                        {"", ""}}) {
    EXPECT_EQ(Error(std::nullopt, "why", field).gridField(), spelling) << field;
  }
#pragma GCC diagnostic pop
}

}  // namespace
}  // namespace vibcnt

namespace vibcnt {
namespace {

// The automatic window at each cell: the narrowest of at least 10 cm-1
// whose low side holds 100 states, checked against the counts' own sums
// (one cell narrower holds fewer), within a tenth of the energy, and each
// row's density and bracket those of a fixed window of its width.
TEST(Rrkm, AutomaticWindowIsTheNarrowestThatHoldsAHundredStates) {
  const Grid grid = gridOf("0.5", "3000");
  const StateCount count = countStates(offCells, grid);
  const DensityWindow window = automaticDensityWindow(count);
  ASSERT_TRUE(window.automatic);
  const auto fewest = [&](std::size_t j, std::size_t h) {
    const double below = j < h + 1 ? 0.0 : count.value(Column::sumHigh, j - h - 1);
    return count.value(Column::sumLow, j + h) - below;
  };
  std::size_t holding = 0;
  std::size_t capped = 0;
  for (std::size_t j = 0; j < count.cells(); ++j) {
    SCOPED_TRACE(j);
    const std::size_t h = window.rowHalfCells[j];
    EXPECT_LE(h, j);
    if (j + h >= count.cells()) {
      EXPECT_TRUE(std::isnan(window.density[j]));
      continue;
    }
    // (2h + 1) d <= max(d, j d / 10), and 10 cm-1 is 21 cells.
    const std::size_t widest = j >= 10 ? (j / 10 - 1) / 2 : 0;
    EXPECT_EQ(h, std::min<std::size_t>(h, widest));
    if (widest >= 10) {
      EXPECT_GE(h, 10U);
    }
    if (fewest(j, h) >= 100) {
      ++holding;
      if (h > 10) {
        EXPECT_LT(fewest(j, h - 1), 100) << "a narrower window holds 100";
      }
    } else {
      ++capped;
      EXPECT_EQ(h, widest) << "fewer than 100 states, and not the widest";
    }
    if (j % 97 != 0) continue;
    const DensityWindow fixed =
        densityWindow(count, Decimal::fromUnits(static_cast<Decimal::Units>(2 * h + 1) * grid.cell.units()));
    EXPECT_EQ(window.density[j], fixed.density[j]);
    EXPECT_EQ(window.low[j], fixed.low[j]);
    EXPECT_EQ(window.high[j], fixed.high[j]);
  }
  EXPECT_GT(holding, 1000U);
  EXPECT_GT(capped, 100U);
}

// A table of a step asks only its rows: made alone, each is the same double
// as in the whole, and the rows between are NaN; so for the automatic
// window, and for the tunnelled sums.
TEST(Rrkm, RowsOfAStepAreTheWholesRows) {
  const Grid grid = gridOf("0.5", "1500");
  const StateCount reactant = countStates(offCells, grid);
  const std::vector<Oscillator> tsModes(offCells.begin() + 1, offCells.end());
  const StateCount ts = countStates(tsModes, grid);
  for (const bool tunnelling : {false, true}) {
    for (const bool automatic : {false, true}) {
      SCOPED_TRACE(std::string(tunnelling ? "eckart" : "none") + (automatic ? ", automatic window" : ""));
      RateOptions options;
      options.barrier = number("200.25");
      if (!automatic) options.window = number("10.5");
      if (tunnelling) {
        options.tunnelling = Tunnelling::eckart;
        options.reactionEnergy = number("-50");
        options.imaginaryFrequency = number("400");
      }
      const RateConstants whole = rrkm(reactant, ts, options);
      options.rowStep = 7;
      const RateConstants rows = rrkm(reactant, ts, options);
      ASSERT_EQ(rows.k.size(), whole.k.size());
      for (std::size_t j = 0; j < whole.k.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(rows.energy[j], whole.energy[j]);
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        if (j % 7 == 0) {
          EXPECT_TRUE(same(rows.k[j], whole.k[j]));
          EXPECT_TRUE(same(rows.kLow[j], whole.kLow[j]));
          EXPECT_TRUE(same(rows.kHigh[j], whole.kHigh[j]));
          EXPECT_TRUE(same(rows.w[j], whole.w[j]));
          EXPECT_TRUE(same(rows.density.density[j], whole.density.density[j]));
          EXPECT_EQ(rows.exactW[j], whole.exactW[j]);
        } else {
          EXPECT_TRUE(std::isnan(rows.k[j]));
          EXPECT_TRUE(std::isnan(rows.w[j]));
          EXPECT_TRUE(std::isnan(rows.density.density[j]));
        }
      }
      // Held as rows alone: an entry a row, the same values.
      options.rowsOnly = true;
      const RateConstants held = rrkm(reactant, ts, options);
      const std::size_t entries = (whole.k.size() + 6) / 7;
      ASSERT_EQ(held.k.size(), entries);
      ASSERT_EQ(held.density.rowHalfCells.size(), entries);
      const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
      for (std::size_t j = 0; j < whole.k.size(); j += 7) {
        SCOPED_TRACE(j);
        const std::size_t e = held.entry(j);
        ASSERT_EQ(e, j / 7);
        EXPECT_EQ(held.energy[e], whole.energy[j]);
        EXPECT_TRUE(same(held.k[e], whole.k[j]));
        EXPECT_TRUE(same(held.kLow[e], whole.kLow[j]));
        EXPECT_TRUE(same(held.kHigh[e], whole.kHigh[j]));
        EXPECT_TRUE(same(held.w[e], whole.w[j]));
        EXPECT_EQ(held.exactW[e], whole.exactW[j]);
        EXPECT_TRUE(same(held.density.density[e], whole.density.density[j]));
        EXPECT_TRUE(same(held.density.low[e], whole.density.low[j]));
        EXPECT_TRUE(same(held.density.high[e], whole.density.high[j]));
        EXPECT_EQ(held.density.rowHalfCells[e], whole.density.rowHalfCells[j]);
      }
    }
  }
}

}  // namespace
}  // namespace vibcnt
