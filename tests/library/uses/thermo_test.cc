#include "vibcnt/thermo.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "vibcnt/state_count.h"
namespace vibcnt {
namespace {

constexpr double gasConstant = 8.314462618153240;            // N_A k, J/(mol K)
constexpr double wavenumbersPerKelvin = 0.6950348004861274;  // k / (h c), cm-1/K
constexpr double joulesPerWavenumber = 11.962656563869701;   // N_A h c, J/mol per cm-1

void expectRelative(double value, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(value, expected, tolerance * std::abs(expected)) << what;
}

// The closed forms of harmonic oscillators: q = 1 / (1 - x) with x =
// exp(-w / kT), the mean energy w x / (1 - x), the heat capacity
// R (w/kT)^2 x / (1 - x)^2, and S = R ln q + U / T.
TEST(Thermo, HarmonicOscillatorsEqualTheirClosedForms) {
  const std::vector<Oscillator> molecule{Harmonic{Decimal(500), Decimal(2)}, Harmonic{Decimal("1500.5")},
                                         Harmonic{Decimal(3000)}, Harmonic{Decimal("40.25")}};
  const std::vector<double> temperatures{50, 298.15, 1000, 3000};
  const Thermochemistry table = thermo(molecule, temperatures);
  ASSERT_EQ(table.q.size(), temperatures.size());
  for (std::size_t k = 0; k < temperatures.size(); ++k) {
    SCOPED_TRACE(temperatures[k]);
    const double kT = wavenumbersPerKelvin * temperatures[k];
    double logQ = 0;
    double energy = 0;
    double heatCapacity = 0;
    for (const auto& [wavenumber, copies] : {std::pair{500.0, 2}, {1500.5, 1}, {3000.0, 1}, {40.25, 1}}) {
      const double x = std::exp(-wavenumber / kT);
      logQ -= copies * std::log1p(-x);
      energy += copies * wavenumber * x / (1 - x);
      heatCapacity += copies * gasConstant * (wavenumber / kT) * (wavenumber / kT) * x / ((1 - x) * (1 - x));
    }
    const double rt = gasConstant * temperatures[k];
    expectRelative(table.q[k], std::exp(logQ), 1e-12, "Q");
    expectRelative(table.enthalpy[k], energy * joulesPerWavenumber, 1e-12, "H - H(0)");
    expectRelative(table.heatCapacity[k], heatCapacity, 1e-11, "Cp");
    expectRelative(table.entropy[k], gasConstant * logQ + energy * joulesPerWavenumber / temperatures[k], 1e-12, "S");
    expectRelative(table.gibbs[k], -rt * logQ, 1e-12, "G - H(0)");
  }
}

// Ladders that end, and levels as given, against their sums written out.
TEST(Thermo, MorseAndLevelsAreTheirLevelsSummed) {
  const double kT = wavenumbersPerKelvin * 800;
  // we 1000, wexe 100: levels 800, 1400, 1800, 2000 (v <= 4.5).
  const LevelSums morse = levelSums(Morse{Decimal(1000), Decimal(100)}, kT);
  double q = 0;
  double weighted = 0;
  double second = 0;
  for (const double e : {0.0, 800.0, 1400.0, 1800.0, 2000.0}) {
    q += std::exp(-e / kT);
    weighted += e * std::exp(-e / kT);
    second += e * e * std::exp(-e / kT);
  }
  expectRelative(std::exp(morse.logQ), q, 1e-14, "q");
  expectRelative(morse.meanEnergy, weighted / q, 1e-14, "mean");
  expectRelative(morse.variance, second / q - (weighted / q) * (weighted / q), 1e-12, "variance");
  const LevelSums levels = levelSums(Levels{{Decimal(100), Decimal(100), Decimal(250)}}, kT);
  expectRelative(std::exp(levels.logQ), 1 + 2 * std::exp(-100 / kT) + std::exp(-250 / kT), 1e-15, "levels' q");
  // Without end (wexe < 0) the ladder is summed until it converges: here
  // the levels 1000 v + 0.5 v (v + 1), whose terms are below 10^-300 by v = 400.
  const LevelSums rising = levelSums(Morse{Decimal(1000), Decimal("-0.5")}, kT);
  double risingQ = 0;
  for (int v = 0; v < 400; ++v) risingQ += std::exp(-(1000.0 * v + 0.5 * v * (v + 1)) / kT);
  expectRelative(std::exp(rising.logQ), risingQ, 1e-14, "the rising ladder's q");
}

// Q summed over the count's own cells approaches the sum over the levels
// as the cells are refined.
TEST(Thermo, CellsOfAFinerGridApproachTheLevelSum) {
  const std::vector<Oscillator> molecule{Harmonic{Decimal("1000.37")}, Harmonic{Decimal("1733.21")},
                                         Morse{Decimal("2500.3"), Decimal("30.7")}};
  const double temperature = 1000;
  const double kT = wavenumbersPerKelvin * temperature;
  const double exact = thermo(molecule, std::vector<double>{temperature}).q[0];
  double lastError = 1;
  for (const char* cell : {"10", "1", "0.1", "0.01"}) {
    Grid grid;
    grid.cell = Decimal(cell);
    grid.top = Decimal(30000);
    const StateCount count = countStates(molecule, grid);
    double q = 0;
    for (std::size_t j = 0; j < count.cells(); ++j) {
      q += count.value(Column::states, j) * std::exp(-count.value(Column::energy, j) / kT);
    }
    const double error = std::abs(q - exact) / exact;
    EXPECT_LT(error, lastError) << cell;
    lastError = error;
  }
  EXPECT_LT(lastError, 1e-5);
}

// Argon at 298.15 K and 10^5 Pa: the standard entropy of the tables,
// 154.846 J/(mol K), Cp = 5/2 R and H - H(0) = 5/2 RT.
TEST(Thermo, TranslationOfArgonGivesItsStandardEntropy) {
  ThermoOptions options;
  options.mass = Decimal("39.948");
  const Thermochemistry argon = thermo({}, std::vector<double>{298.15}, options);
  EXPECT_NEAR(argon.entropy[0], 154.846, 0.002);
  EXPECT_NEAR(argon.heatCapacity[0], 2.5 * gasConstant, 1e-12);
  EXPECT_NEAR(argon.enthalpy[0], 2.5 * gasConstant * 298.15, 1e-9);
  EXPECT_NEAR(argon.gibbs[0], -gasConstant * 298.15 * std::log(argon.q[0]), 1e-9);
  // A doublet ground level adds R ln 2.
  options.electronic = 2;
  EXPECT_NEAR(thermo({}, std::vector<double>{298.15}, options).entropy[0] - argon.entropy[0],
              gasConstant * std::log(2.0), 1e-10);
}

// The overall rotation as a classical rotor: water's, A B C 27.88 14.51
// 9.28 cm-1 and sigma 2, has Q = (sqrt(pi) / 2) (kT)^(3/2) / sqrt(A B C)
// and S = R (ln Q + 3/2); a linear rotor Q = kT / (sigma B).
TEST(Thermo, RotationIsTheClassicalRotor) {
  ThermoOptions options;
  options.rotationalConstants = {27.88, 14.51, 9.28};
  options.symmetryNumber = 2;
  const double kT = wavenumbersPerKelvin * 298.15;
  const Thermochemistry water = thermo({}, std::vector<double>{298.15}, options);
  const double q = std::sqrt(M_PI) / 2 * std::pow(kT, 1.5) / std::sqrt(27.88 * 14.51 * 9.28);
  expectRelative(water.q[0], q, 1e-14, "Q");
  EXPECT_NEAR(water.entropy[0], gasConstant * (std::log(q) + 1.5), 1e-10);
  EXPECT_NEAR(water.heatCapacity[0], 1.5 * gasConstant, 1e-12);
  options.rotationalConstants = {1.9313};  // CO
  options.symmetryNumber = 1;
  const Thermochemistry linear = thermo({}, std::vector<double>{298.15}, options);
  expectRelative(linear.q[0], kT / 1.9313, 1e-14, "linear Q");
  EXPECT_NEAR(linear.enthalpy[0], gasConstant * 298.15, 1e-10);
}

// Quantum rotors' sums: a free rotor's is sqrt(pi kT / B) but for terms
// of e^(-pi^2 kT / B); a linear rotor's the high-temperature series
// (kT/B) (1 + x/3 + x^2/15 + 4 x^3/315), x = B / kT; a symmetric top's the
// sum over J and K written out; each over sigma.
TEST(Thermo, QuantumRotorsAreTheirLevelsSummed) {
  const double kT = wavenumbersPerKelvin * 300;
  const LevelSums free = levelSums(Rotor{Decimal("0.5"), Decimal(3)}, kT);
  expectRelative(std::exp(free.logQ), std::sqrt(M_PI * kT / 0.5) / 3, 1e-13, "free rotor");
  const double b = 1.0425;
  const LevelSums linear = levelSums(LinearRotor{Decimal("1.0425")}, kT);
  const double x = b / kT;
  expectRelative(std::exp(linear.logQ), (1 / x) * (1 + x / 3 + x * x / 15 + 4 * x * x * x / 315), 1e-8, "linear");
  EXPECT_NEAR(linear.meanEnergy, kT - b / 3, 1e-3 * kT) << "about kT - B/3";
  double q = 0;
  for (int j = 0; j < 400; ++j) {
    for (int k = -j; k <= j; ++k) q += (2 * j + 1) * std::exp(-(1.3 * j * (j + 1) + (5.1 - 1.3) * k * k) / kT);
  }
  const LevelSums top = levelSums(SymmetricTop{Decimal("5.1"), Decimal("1.3"), Decimal(2)}, kT);
  expectRelative(std::exp(top.logQ), q / 2, 1e-12, "symmetric top");
}

TEST(Thermo, RefusesWhatHasNoPartitionFunction) {
  const auto refusal = [](const std::vector<Oscillator>& molecule, double temperature, double pressure) {
    ThermoOptions options;
    options.pressure = pressure;
    try {
      thermo(molecule, std::vector<double>{temperature}, options);
    } catch (const Error& error) {
      return error.field() + ": " + error.what();
    }
    return std::string("accepted");
  };
  EXPECT_EQ(refusal({Harmonic{Decimal(100)}}, 0, 1e5), "temperature: the temperature 0 is not finite and > 0");
  EXPECT_EQ(refusal({Harmonic{Decimal(100)}}, 300, -1), "pressure: the pressure -1 is not finite and > 0");
  EXPECT_EQ(refusal({Harmonic{Decimal(100)}, Harmonic{Decimal(0)}}, 300, 1e5),
            ": oscillator 2: the wavenumber 0 is not > 0");
}

}  // namespace
}  // namespace vibcnt
