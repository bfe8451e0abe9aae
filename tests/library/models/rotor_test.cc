// Quantum rotors against an enumeration of their states one by one: every
// m of a free rotor, every (J, M) of a linear one, every (J, K, M) of a
// symmetric top, each state's energy exact from the constants.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/molecule_enumeration.h"
#include "vibcnt/state_count.h"

namespace vibcnt {
namespace {

// A rotor's states up to `highest` units, one entry a state.
std::vector<Units> freeRotorStates(Units b, Units highest) {
  std::vector<Units> states;
  for (Units m = -1000; m <= 1000; ++m) {
    if (b * m * m <= highest) states.push_back(b * m * m);
  }
  return states;
}

std::vector<Units> linearRotorStates(Units b, Units highest) {
  std::vector<Units> states;
  for (Units j = 0; b * j * (j + 1) <= highest; ++j) {
    for (Units m = -j; m <= j; ++m) states.push_back(b * j * (j + 1));
  }
  return states;
}

std::vector<Units> topStates(Units a, Units b, Units highest) {
  std::vector<Units> states;
  for (Units j = 0; j < 200; ++j) {
    for (Units k = -j; k <= j; ++k) {
      const Units energy = b * j * (j + 1) + (a - b) * k * k;
      if (energy > highest) continue;
      for (Units m = -j; m <= j; ++m) states.push_back(energy);
    }
  }
  return states;
}

Units unitsOf(const char* number) { return Decimal(number).units(); }

struct Case {
  std::string name;
  std::vector<Oscillator> molecule;
  std::vector<std::vector<Units>> states;  // the rotors'
  Units wavenumber;                        // the harmonic oscillator's, or 0
  Count divisor;
};

// Every kind, alone and with a vibration, equals the enumeration cell by
// cell under each rounding rule: the count's states, G, and G low and G
// high (its levels rounded up and down); divided by sigma in value().
TEST(Rotors, EqualTheEnumerationOfTheirStates) {
  const char* cell = "0.5";
  const Units top = unitsOf("60");
  const Units highest = 2 * top;
  const Units harmonic = unitsOf("7.3");
  const std::vector<Case> cases = {
      {"free rotor", {Rotor{Decimal("0.37")}}, {freeRotorStates(unitsOf("0.37"), highest)}, 0, 1},
      {"linear rotor and a vibration",
       {LinearRotor{Decimal("1.93"), Decimal(2)}, Harmonic{Decimal("7.3")}},
       {linearRotorStates(unitsOf("1.93"), highest)},
       harmonic,
       2},
      {"prolate top",
       {SymmetricTop{Decimal("5.1"), Decimal("1.3")}},
       {topStates(unitsOf("5.1"), unitsOf("1.3"), highest)},
       0,
       1},
      {"oblate top and a vibration",
       {SymmetricTop{Decimal("0.8"), Decimal("1.7"), Decimal(3)}, Harmonic{Decimal("7.3")}},
       {topStates(unitsOf("0.8"), unitsOf("1.7"), highest)},
       harmonic,
       3},
      {"spherical top",
       {SymmetricTop{Decimal("2.2"), Decimal("2.2"), Decimal(12)}},
       {topStates(unitsOf("2.2"), unitsOf("2.2"), highest)},
       0,
       12},
  };
  for (const Case& c : cases) {
    for (const Rounding rounding : {Rounding::nearest, Rounding::down, Rounding::up}) {
      SCOPED_TRACE(c.name + ", rounding " + std::to_string(static_cast<int>(rounding)));
      Grid grid;
      grid.cell = Decimal(cell);
      grid.top = Decimal("60");
      grid.rounding = rounding;
      const StateCount count = countStates(c.molecule, grid);
      ASSERT_EQ(count.symmetryDivisor(), c.divisor);
      EXPECT_TRUE(countEqualsEnumeration(count, c.states, c.wavenumber, unitsOf(cell), rounding));
    }
  }
}

TEST(Rotors, AreRefusedWithTheirReasons) {
  const struct {
    Oscillator rotor;
    std::string reason;
  } cases[] = {
      {Rotor{Decimal(0)}, "the B 0 is not > 0"},
      {LinearRotor{Decimal(1), Decimal("1.5")}, "the symmetry number 1.5 is not a whole number from 1 to 2147483647"},
      {SymmetricTop{Decimal(-1), Decimal(1)}, "the A -1 is not > 0"},
      {SymmetricTop{Decimal(1), Decimal(1), Decimal(0)},
       "the symmetry number 0 is not a whole number from 1 to 2147483647"},
  };
  for (const auto& c : cases) {
    try {
      checkOscillator(c.rotor);
      ADD_FAILURE() << "accepted: " << c.reason;
    } catch (const Error& refusal) {
      EXPECT_EQ(refusal.reason(), c.reason);
    }
  }
  // A constant so small that the rotor has more levels than a quantum
  // count should take below the top.
  Grid grid;
  grid.top = Decimal(30000);
  EXPECT_THROW(countStates(std::vector<Oscillator>{SymmetricTop{Decimal("0.001"), Decimal("0.0001")}}, grid), Error);
  // Nine million levels on a grid of 401 cells (the fuzzer's find: a
  // gigabyte of levels and their sort) are refused before any is made.
  grid.cell = Decimal("0.5");
  grid.top = Decimal(200);
  try {
    countStates(std::vector<Oscillator>{SymmetricTop{Decimal(5), Decimal("1.21e-10")}}, grid);
    ADD_FAILURE() << "a top of nine million levels was counted";
  } catch (const Error& refusal) {
    EXPECT_EQ(refusal.reason(),
              "the rotor has more than 2097152 levels below the top: its constants are those of a classical rotor");
  }
  // A hindered rotor's solve is work like the passes: a basis of about a
  // thousand functions (B = 0.01 cm-1, a potential with a sine) is a
  // billion multiply-adds, refused before it starts where less is allowed.
  HinderedRotor floppy;
  floppy.b = Decimal("0.01");
  floppy.cosines = {Decimal(0), Decimal(10)};
  floppy.sines = {Decimal(10)};
  grid.maxWork = 1'000'000;
  // So is the making of a rotor's levels: some 800,000 of them here.
  for (const Oscillator& costly : {Oscillator{floppy}, Oscillator{SymmetricTop{Decimal(6), Decimal("1.13e-8")}}}) {
    try {
      countStates(std::vector<Oscillator>{Harmonic{Decimal(100)}, costly}, grid);
      ADD_FAILURE() << "a rotor's levels were not held to the work allowed";
    } catch (const Error& refusal) {
      EXPECT_EQ(refusal.field(), "maxWork");
    }
  }
}

// Each oscillator's levels as the count takes them, against the states
// walked one by one: merged by energy, the states of each, sigma apart.
TEST(OscillatorLevels, AreTheStatesMergedByEnergy) {
  const Units top = Decimal(30).units();
  const auto merged = [](const std::vector<Units>& states) {
    std::map<Units, Count> levels;
    for (const Units energy : states) ++levels[energy];
    return levels;
  };
  const auto listed = [](const OscillatorLevels& levels) {
    std::map<Units, Count> out;
    for (std::size_t k = 0; k < levels.energies.size(); ++k) out[levels.energies[k].units()] = levels.states[k];
    return out;
  };
  const OscillatorLevels spherical = levelsOf(SymmetricTop{Decimal("2.2"), Decimal("2.2"), Decimal(12)}, Decimal(30));
  EXPECT_EQ(listed(spherical), merged(topStates(Decimal("2.2").units(), Decimal("2.2").units(), top)));
  EXPECT_EQ(spherical.divisor, 12U);
  EXPECT_EQ(listed(levelsOf(LinearRotor{Decimal("1.93")}, Decimal(30))),
            merged(linearRotorStates(Decimal("1.93").units(), top)));
  // Two Morse oscillators: every pair of levels; three harmonic ones: C(n + 2, 2).
  std::vector<Units> morse{0};
  for (Units v = 1; v <= 4; ++v) morse.push_back(Decimal(10).units() * v - Decimal(1).units() * v * (v + 1));
  std::vector<Units> pairs;
  for (const Units a : morse) {
    for (const Units b : morse) {
      if (a + b <= top) pairs.push_back(a + b);
    }
  }
  EXPECT_EQ(listed(levelsOf(Morse{Decimal(10), Decimal(1), Decimal(2)}, Decimal(30))), merged(pairs));
  const OscillatorLevels harmonic = levelsOf(Harmonic{Decimal(7), Decimal(3)}, Decimal(30));
  ASSERT_EQ(harmonic.states.size(), 5U);
  for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(harmonic.states[n], Count((n + 1) * (n + 2) / 2)) << n;
}

// Rotors given by moments of inertia: B = h / (8 pi^2 c I) in cm-1, the
// levels floating, the bracket still holding the true sums: the states
// with true energies at or below each cell's, from the constants computed
// here in long double, lie between G low and G high.
TEST(Rotors, FromInertiaKeepTheBracket) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double constant =
      6.62607015e-34L / (8 * pi * pi * 2.99792458e10L * 1.66053906660e-27L * 1e-20L);  // cm-1 amu A^2
  EXPECT_NEAR(static_cast<double>(constant), 16.857629191640176, 1e-14);
  const Oscillator cases[] = {
      Rotor{Decimal(0), Decimal(1), Decimal("0.5")},
      LinearRotor{Decimal(0), Decimal(2), Decimal("8.43")},
      SymmetricTop{Decimal(0), Decimal(0), Decimal(1), Decimal("3.2"), Decimal("1.7")},
  };
  Grid grid;
  grid.top = Decimal(200);
  for (const Oscillator& rotor : cases) {
    // The true states, one by one.
    std::vector<long double> states;
    if (std::holds_alternative<Rotor>(rotor)) {
      const long double b = constant / 0.5L;
      for (int m = -30; m <= 30; ++m) states.push_back(b * m * m);
    } else if (std::holds_alternative<LinearRotor>(rotor)) {
      const long double b = constant / 8.43L;
      for (int j = 0; j < 40; ++j) {
        for (int m = -j; m <= j; ++m) states.push_back(b * j * (j + 1));
      }
    } else {
      const long double a = constant / 3.2L;
      const long double b = constant / 1.7L;
      for (int j = 0; j < 40; ++j) {
        for (int k = -j; k <= j; ++k) {
          for (int m = -j; m <= j; ++m) states.push_back(b * j * (j + 1) + (a - b) * k * k);
        }
      }
    }
    const StateCount count = countStates(std::vector<Oscillator>{rotor}, grid);
    ASSERT_FALSE(count.levelsOnCells());
    for (std::size_t j = 0; j < count.cells(); ++j) {
      Count truly = 0;
      for (const long double energy : states) truly += energy <= static_cast<long double>(j) ? 1 : 0;
      EXPECT_LE(*count.exact(Column::sumLow, j), truly) << j;
      EXPECT_GE(*count.exact(Column::sumHigh, j), truly) << j;
    }
  }
  // The first level of I = 10 amu A^2 is B = 1.6857629191640176 cm-1.
  const OscillatorLevels levels = levelsOf(Rotor{Decimal(0), Decimal(1), Decimal(10)}, Decimal(2));
  ASSERT_EQ(levels.energies.size(), 2U);
  EXPECT_NEAR(toDouble(levels.energies[1]), 1.6857629191640176, 1e-15);
  EXPECT_EQ(levels.states[1], 2U);
}

// A hindered rotor without a barrier is the free rotor, B m^2 twice each;
// behind a high one its levels are those of the harmonic limit, r nu with
// nu = fold sqrt(B V0), less B fold^2 (r^2 + r) / 8, and its zero point
// nu / 2 - B fold^2 / 16 (Mathieu's asymptotic series).
TEST(HinderedRotors, TendToTheFreeRotorAndTheHarmonicLimit) {
  HinderedRotor free;
  free.b = Decimal(2);
  free.barrier = Decimal(0);
  free.fold = Decimal(3);
  const OscillatorLevels freeLevels = levelsOf(free, Decimal(200));
  // Each pair within 1e-6 of B m^2; where the pair's two come out the same
  // to 10^-18 cm-1 they are one level of two states.
  std::vector<double> solved;
  for (std::size_t k = 0; k < freeLevels.energies.size(); ++k) {
    for (Count n = 0; n < freeLevels.states[k]; ++n) solved.push_back(toDouble(freeLevels.energies[k]));
  }
  std::vector<double> expected{0};
  for (int m = 1; 2 * m * m <= 200; ++m) {
    expected.push_back(2.0 * m * m);
    expected.push_back(2.0 * m * m);
  }
  ASSERT_EQ(solved.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(solved[k], expected[k], 1e-6) << k;

  HinderedRotor high;
  high.b = Decimal(1);
  high.barrier = Decimal(10000);
  high.fold = Decimal(2);
  const double nu = 2 * std::sqrt(10000.0);
  const OscillatorLevels deep = levelsOf(high, Decimal(1000));
  // Two wells: each level twice, split by tunnelling far below 1e-6 cm-1.
  std::vector<double> levels;
  for (std::size_t k = 0; k < deep.energies.size(); ++k) {
    for (Count n = 0; n < deep.states[k]; ++n) levels.push_back(toDouble(deep.energies[k]));
  }
  ASSERT_GE(levels.size(), 6U);
  EXPECT_NEAR(levels[1], 0, 1e-6);
  EXPECT_NEAR(levels[2], nu - 4.0 * 2 / 8, 0.05);
  EXPECT_NEAR(levels[4], 2 * nu - 4.0 * 6 / 8, 0.05);
  EXPECT_NEAR(zeroPointEnergy(high), nu / 2 - 4.0 / 16, 0.01);
}

// A twofold rotor of B, V0/2 (1 - cos 2 phi), is Mathieu's equation with
// q = V0 / (4B): its energies are B c + V0 / 2 for the characteristic
// values c = a0, b1, a1, b2, a2, b3, ... The published table (Abramowitz and
// Stegun, table 20.1, to 8 decimals) gives its levels, B (c - a0), and its
// zero point, B (a0 + 2q); the same potential as a Fourier series,
// cos = V0/2, 0, -V0/2, gives the same.
TEST(HinderedRotors, MatchThePublishedMathieuCharacteristicValues) {
  const struct {
    const char* q;
    std::vector<double> values;  // a0, b1, a1, b2, a2, b3
  } published[] = {
      {"1", {-0.45513860, -0.11024882, 1.85910807, 3.91702477, 4.37130098, 9.04773926}},
      {"5", {-5.80004602, -5.79008060, 1.85818754, 2.09946045, 7.44910974, 9.23632771}},
      {"25", {-40.25677955, -40.25677898, -21.31489969, -21.31486062, -3.52216473, -3.52094153}},
  };
  const Decimal b("2.5");
  for (const auto& row : published) {
    SCOPED_TRACE(row.q);
    const Decimal barrier = Decimal::fromUnits(Decimal(row.q).units() * 10);  // 4 q B
    HinderedRotor byBarrier;
    byBarrier.b = b;
    byBarrier.barrier = barrier;
    byBarrier.fold = Decimal(2);
    HinderedRotor bySeries;
    bySeries.b = b;
    const Decimal half = Decimal::fromUnits(barrier.units() / 2);
    bySeries.cosines = {half, Decimal(0), Decimal::fromUnits(-half.units())};
    for (const HinderedRotor& rotor : {byBarrier, bySeries}) {
      const double q = toDouble(Decimal(row.q));
      EXPECT_NEAR(zeroPointEnergy(rotor), 2.5 * (row.values[0] + 2 * q), 2e-6);
      const double above = 2.5 * (row.values.back() - row.values[0]);
      const OscillatorLevels levels = levelsOf(rotor, Decimal(static_cast<std::int64_t>(std::ceil(above)) + 1));
      std::vector<double> solved;
      for (std::size_t k = 0; k < levels.energies.size(); ++k) {
        for (Count n = 0; n < levels.states[k]; ++n) solved.push_back(toDouble(levels.energies[k]));
      }
      ASSERT_GE(solved.size(), row.values.size());
      for (std::size_t k = 0; k < row.values.size(); ++k) {
        EXPECT_NEAR(solved[k], 2.5 * (row.values[k] - row.values[0]), 2e-6) << k;
      }
    }
  }
}

}  // namespace
}  // namespace vibcnt
