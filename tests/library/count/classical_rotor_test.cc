// Classical rotors against the closed forms they stand for: each cell's
// share against a quadrature of the rotor's density over the energies the
// cell's rounding gives it, and the bracket against the true sum of states
// (the vibrations' states enumerated at their true energies, each with the
// rotors' G in closed form above it) at every cell.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/molecule_enumeration.h"
#include "vibcnt/molecule.h"
#include "vibcnt/state_count.h"

namespace vibcnt {
namespace {

constexpr long double pi = 3.141592653589793238462643383279502884L;

// A classical rotor as the textbook gives it: its density of states and
// the constant c of its partition function c (kT)^(r/2), whose Laplace
// inverse over r dimensions together is G(E) = c E^(r/2) / Gamma(r/2 + 1).
struct Textbook {
  int dimension;
  std::function<long double(long double)> density;  // per cm-1, at E cm-1
  long double c;
};

Textbook textbookOf(const Oscillator& rotor) {
  if (const auto* free = std::get_if<Rotor>(&rotor)) {
    const long double b = toDouble(free->b);
    const long double sigma = toDouble(free->sigma);
    return {1, [=](long double e) { return 1 / (sigma * std::sqrt(b * e)); }, std::sqrt(pi / b) / sigma};
  }
  if (const auto* linear = std::get_if<LinearRotor>(&rotor)) {
    const long double b = toDouble(linear->b);
    const long double sigma = toDouble(linear->sigma);
    return {2, [=](long double) { return 1 / (sigma * b); }, 1 / (sigma * b)};
  }
  const auto& top = std::get<ClassicalTop>(rotor);
  const long double abc = static_cast<long double>(toDouble(top.a)) * toDouble(top.b) * toDouble(top.c);
  const long double sigma = toDouble(top.sigma);
  return {3, [=](long double e) { return 2 * std::sqrt(e) / (sigma * std::sqrt(abc)); }, std::sqrt(pi / abc) / sigma};
}

// The integral of a density over [e0, e1] by composite Simpson after
// E = t^2, which takes away the one-dimensional rotor's 1 / sqrt(E) at 0.
long double integral(const std::function<long double(long double)>& density, long double e0, long double e1) {
  constexpr int panels = 64;
  const long double t0 = std::sqrt(e0);
  const long double h = (std::sqrt(e1) - t0) / panels;
  // At t = 0 the limit, which a t far below any cell's width gives.
  const auto f = [&](long double t) {
    const long double at = std::max(t, 1e-30L);
    return density(at * at) * 2 * at;
  };
  long double sum = f(t0) + f(t0 + panels * h);
  for (int i = 1; i < panels; ++i) sum += f(t0 + i * h) * (i % 2 == 1 ? 4 : 2);
  return sum * h / 3;
}

// The energies cell j takes under a rounding rule, in cells.
std::pair<long double, long double> cellInterval(std::size_t j, Rounding rounding) {
  const auto x = static_cast<long double>(j);
  switch (rounding) {
    case Rounding::down: return {x, x + 1};
    case Rounding::up: return {j == 0 ? 0 : x - 1, x};
    case Rounding::nearest: return {j == 0 ? 0 : x - 0.5L, x + 0.5L};
  }
  return {0, 0};
}

constexpr Rounding rules[] = {Rounding::nearest, Rounding::down, Rounding::up};

// Each kind alone: a cell's states are the density's integral over the
// cell's energies, and its sums the integrals' sums, under each rule;
// sigma divides; nothing is exact.
TEST(ClassicalRotor, EachCellHoldsTheIntegralOfTheDensityOverItsEnergies) {
  ClassicalTop asymmetric{Decimal("5.1"), Decimal("0.9"), Decimal("0.85"), Decimal(2)};
  const Oscillator rotors[] = {
      Rotor{Decimal("0.37"), Decimal(1), std::nullopt, true},
      Rotor{Decimal("1.2"), Decimal(3), std::nullopt, true},
      LinearRotor{Decimal("0.8"), Decimal(1), std::nullopt, true},
      LinearRotor{Decimal("2.5"), Decimal(2), std::nullopt, true},
      asymmetric,
  };
  for (const Oscillator& rotor : rotors) {
    ASSERT_TRUE(isClassical(rotor));
    const Textbook textbook = textbookOf(rotor);
    for (const Rounding rounding : rules) {
      Grid grid;
      grid.cell = Decimal("0.5");
      grid.top = Decimal(40);
      grid.rounding = rounding;
      const std::vector<Oscillator> molecule{rotor};
      const StateCount count = countStates(molecule, grid);
      const std::string what = "dimension " + std::to_string(textbook.dimension) + ", rounding " +
                               std::to_string(static_cast<int>(rounding));
      ASSERT_TRUE(count.real()) << what;
      EXPECT_FALSE(count.levelsOnCells());
      EXPECT_EQ(count.exactCells(), 0U);
      EXPECT_FALSE(count.exactSum(3).has_value());
      long double sum = 0;
      for (std::size_t j = 0; j < count.cells(); ++j) {
        const auto [x0, x1] = cellInterval(j, rounding);
        const long double mass = integral(textbook.density, x0 * 0.5L, x1 * 0.5L);
        sum += mass;
        const double states = count.value(Column::states, j);
        if (mass == 0) {
          EXPECT_EQ(states, 0) << what << ", cell " << j;
        } else {
          EXPECT_NEAR(static_cast<double>(states / mass), 1, 1e-13) << what << ", cell " << j;
        }
        if (sum == 0) {
          EXPECT_EQ(count.value(Column::sum, j), 0) << what;
        } else {
          EXPECT_NEAR(static_cast<double>(count.value(Column::sum, j) / sum), 1, 1e-13) << what << ", cell " << j;
        }
        EXPECT_NEAR(count.value(Column::density, j), states / 0.5, 1e-15 * states);
      }
    }
  }
}

// The vibrations' states at their true energies, and the classical rotors'
// G above each: T(E) = sum over states s with E_s <= E of
// c (E - E_s)^(R/2) / Gamma(R/2 + 1), in long double.
long double trueSum(const std::vector<Units>& energies, const std::vector<Textbook>& rotors, long double e) {
  long double c = 1;
  int dimensions = 0;
  for (const Textbook& rotor : rotors) {
    c *= rotor.c;
    dimensions += rotor.dimension;
  }
  const long double r = dimensions / 2.0L;
  long double sum = 0;
  for (const Units energy : energies) {
    const long double above = e - static_cast<long double>(energy) / static_cast<long double>(Decimal::unitsPerOne);
    if (above >= 0) sum += c * std::pow(above, r) / std::tgamma(r + 1);
  }
  return sum;
}

struct BracketCase {
  std::string name;
  std::vector<Oscillator> vibrations;  // their levels off the cells
  std::vector<Oscillator> rotors;      // classical
  std::uint32_t electronic = 1;
};

// With levels off the cells, the true sum lies within [G low, G high] at
// every cell, under each rule: with nothing but a rotor the true sum is a
// side of the bracket itself, which only the outward rounding keeps; and
// the bracket is tight, to the cells' width.
TEST(ClassicalRotor, TheTrueSumLiesWithinTheBracketAtEveryCell) {
  const BracketCase cases[] = {
      {"a 1D rotor alone", {}, {Rotor{Decimal("0.61"), Decimal(3), std::nullopt, true}}},
      {"a 2D rotor alone", {}, {LinearRotor{Decimal("1.37"), Decimal(1), std::nullopt, true}}},
      {"a top alone", {}, {ClassicalTop{Decimal("4.4"), Decimal("1.3"), Decimal("1.1")}}},
      {"vibrations and every kind",
       {Harmonic{Decimal("97.3")}, Harmonic{Decimal("143.9"), Decimal(2)}, Morse{Decimal("411.7"), Decimal("3.3")}},
       {Rotor{Decimal("0.61"), Decimal(3), std::nullopt, true},
        LinearRotor{Decimal("1.37"), Decimal(1), std::nullopt, true},
        ClassicalTop{Decimal("4.4"), Decimal("1.3"), Decimal("1.1"), Decimal(2)}}},
      {"vibrations and two 1D rotors, electronic 3",
       {Harmonic{Decimal("211.1")}, Levels{{Decimal("55.5"), Decimal("55.5"), Decimal("160.25")}}},
       {Rotor{Decimal("2.3"), Decimal(1), std::nullopt, true}, Rotor{Decimal("0.9"), Decimal(2), std::nullopt, true}},
       3},
  };
  for (const BracketCase& c : cases) {
    std::vector<Oscillator> oscillators = c.vibrations;
    oscillators.insert(oscillators.end(), c.rotors.begin(), c.rotors.end());
    std::vector<Textbook> textbooks;
    for (const Oscillator& rotor : c.rotors) textbooks.push_back(textbookOf(rotor));
    Grid grid;
    grid.cell = Decimal(2);
    grid.top = Decimal(800);
    const std::vector<Units> energies =
        c.vibrations.empty() ? std::vector<Units>{0} : enumeratedTrueEnergies(c.vibrations, grid, grid.top.units());
    Molecule molecule;
    molecule.oscillators = oscillators;
    molecule.electronicDegeneracy = c.electronic;
    for (const Rounding rounding : rules) {
      grid.rounding = rounding;
      const StateCount count = countStates(molecule, grid);
      ASSERT_TRUE(count.sumHighBounded());
      for (std::size_t j = 0; j < count.cells(); ++j) {
        const long double truth = c.electronic * trueSum(energies, textbooks, 2.0L * static_cast<long double>(j));
        const double low = count.value(Column::sumLow, j);
        const double high = count.value(Column::sumHigh, j);
        ASSERT_LE(low, truth) << c.name << ", rounding " << static_cast<int>(rounding) << ", cell " << j;
        ASSERT_GE(high, truth) << c.name << ", rounding " << static_cast<int>(rounding) << ", cell " << j;
        ASSERT_LE(low, count.value(Column::sum, j));
        ASSERT_GE(high, count.value(Column::sum, j));
      }
      const std::size_t top = count.cells() - 1;
      EXPECT_LT(count.value(Column::sumHigh, top) / count.value(Column::sumLow, top), 1.1) << c.name;
      if (c.vibrations.empty() && rounding == Rounding::up) {
        // Each side is the true sum itself, but for the roundings.
        const long double truth = trueSum(energies, textbooks, 2.0L * top);
        EXPECT_NEAR(static_cast<double>(count.value(Column::sumLow, top) / truth), 1, 1e-12) << c.name;
      }
    }
  }
}

// A classical rotor has no levels to list.
TEST(ClassicalRotor, HasNoLevels) {
  try {
    levelsOf(LinearRotor{Decimal(1), Decimal(1), std::nullopt, true}, Decimal(10));
    FAIL() << "a classical rotor's levels were listed";
  } catch (const Error& refusal) {
    EXPECT_EQ(refusal.reason(), "a classical rotor has no levels");
  }
  EXPECT_FALSE(isClassical(Rotor{Decimal(1)}));
}

}  // namespace
}  // namespace vibcnt
