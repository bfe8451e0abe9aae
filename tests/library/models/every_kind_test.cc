// One sample of every kind of oscillator, taken through each operation the
// library has for it: its levels, its count and its thermochemistry, each
// held against the kind's levels from the test's own formula (a hindered
// rotor's from a Jacobi solve of its Hamiltonian). The table covers every kind of the
// variant, so that a kind added to it must join the table to compile.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "vibcnt/state_count.h"
#include "vibcnt/thermo.h"

namespace vibcnt {
namespace {

const auto samples =
    std::make_tuple(Harmonic{Decimal("512.5")}, Morse{Decimal(900), Decimal("12.5"), Decimal(2)},
                    Levels{{Decimal("150.25"), Decimal(410), Decimal(980)}}, Rotor{Decimal("5.3"), Decimal(3)},
                    LinearRotor{Decimal("1.93"), Decimal(2)}, SymmetricTop{Decimal("5.1"), Decimal("1.3")},
                    HinderedRotor{Decimal("10.7"), Decimal(3), std::nullopt, Decimal(1020), Decimal(3)},
                    ClassicalTop{Decimal("2.1"), Decimal("1.4"), Decimal("0.9"), Decimal(2)});
static_assert(std::tuple_size_v<decltype(samples)> == std::variant_size_v<Oscillator>,
              "every kind of oscillator has its sample");

// Each kind's levels from E = 0 up to `highest`, from its own formula:
// (energy above the ground level, states before the symmetry divisor).
using OwnLevels = std::vector<std::pair<double, double>>;

OwnLevels ownLevels(const Harmonic& h, double highest) {
  OwnLevels levels;
  for (int n = 0; n * toDouble(h.wavenumber) <= highest; ++n) levels.emplace_back(n * toDouble(h.wavenumber), 1);
  return levels;
}
OwnLevels ownLevels(const Morse& m, double highest) {
  // Two identical ladders: every pair of their levels.
  const double we = toDouble(m.we), wexe = toDouble(m.wexe);
  std::vector<double> one;
  for (int v = 0; 2 * v + 1 <= we / wexe && v * we - wexe * v * (v + 1) <= highest; ++v) {
    one.push_back(v * we - wexe * v * (v + 1));
  }
  OwnLevels levels;
  for (const double a : one) {
    for (const double b : one) {
      if (a + b <= highest) levels.emplace_back(a + b, 1);
    }
  }
  return levels;
}
OwnLevels ownLevels(const Levels& given, double highest) {
  OwnLevels levels{{0, 1}};
  for (const Decimal e : given.energies) {
    if (toDouble(e) <= highest) levels.emplace_back(toDouble(e), 1);
  }
  return levels;
}
OwnLevels ownLevels(const Rotor& r, double highest) {
  OwnLevels levels{{0, 1}};
  for (int m = 1; toDouble(r.b) * m * m <= highest; ++m) levels.emplace_back(toDouble(r.b) * m * m, 2);
  return levels;
}
OwnLevels ownLevels(const LinearRotor& r, double highest) {
  OwnLevels levels;
  for (int j = 0; toDouble(r.b) * j * (j + 1) <= highest; ++j) {
    levels.emplace_back(toDouble(r.b) * j * (j + 1), 2 * j + 1);
  }
  return levels;
}
OwnLevels ownLevels(const SymmetricTop& t, double highest) {
  const double a = toDouble(t.a), b = toDouble(t.b);
  OwnLevels levels;
  for (int j = 0; b * j * (j + 1) <= highest; ++j) {
    for (int k = 0; k <= j; ++k) {
      const double e = b * j * (j + 1) + (a - b) * k * k;
      if (e <= highest) levels.emplace_back(e, (2 * j + 1) * (k == 0 ? 1 : 2));
    }
  }
  return levels;
}
// H = B m^2 + V0/2 (1 - cos(fold phi)) in the free-rotor basis m = -M ... M
// (m coupled to m +- fold by -V0/4), by Jacobi's rotations.
OwnLevels ownLevels(const HinderedRotor& r, double highest) {
  const int most = 40;
  const int n = 2 * most + 1;
  const int fold = static_cast<int>(toDouble(r.fold));
  const double b = toDouble(r.b), v0 = toDouble(*r.barrier);
  std::vector<double> h(static_cast<std::size_t>(n * n), 0.0);
  const auto at = [&](int i, int j) -> double& { return h[static_cast<std::size_t>(i * n + j)]; };
  for (int i = 0; i < n; ++i) {
    const int m = i - most;
    at(i, i) = b * m * m + v0 / 2;
    if (i + fold < n) at(i, i + fold) = at(i + fold, i) = -v0 / 4;
  }
  for (int sweep = 0; sweep < 30; ++sweep) {
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        if (std::abs(at(p, q)) < 1e-300) continue;
        const double theta = (at(q, q) - at(p, p)) / (2 * at(p, q));
        const double t = (theta >= 0 ? 1 : -1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double kp = at(k, p), kq = at(k, q);
          at(k, p) = c * kp - s * kq;
          at(k, q) = s * kp + c * kq;
        }
        for (int k = 0; k < n; ++k) {
          const double pk = at(p, k), qk = at(q, k);
          at(p, k) = c * pk - s * qk;
          at(q, k) = s * pk + c * qk;
        }
      }
    }
  }
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back(at(i, i));
  std::sort(values.begin(), values.end());
  OwnLevels levels;
  for (const double v : values) {
    if (v - values.front() <= highest) levels.emplace_back(v - values.front(), 1);
  }
  return levels;
}

constexpr double top = 3000;  // cm-1, the count's
constexpr double kT = 417.0;  // cm-1, about 600 K
constexpr double kelvins = kT / 0.6950348004861274;

// The kind's own levels against levelsOf's (their states, and each energy
// within its bound and 1e-6 cm-1), the count's bracket against the states
// of its own levels at every 100th cell (each level where rounding to a
// cell could put it), and q against the sum over them.
template <class Kind>
void holdsItsLevels(const Kind& sample) {
  const Oscillator oscillator = sample;
  OwnLevels own = ownLevels(sample, top);
  std::sort(own.begin(), own.end());
  const OscillatorLevels listed = levelsOf(oscillator, Decimal(static_cast<std::int64_t>(top)));
  const auto divisor = static_cast<double>(listed.divisor);
  // levelsOf merges levels of one energy: each own level is one state's worth at a time.
  std::vector<double> ownEach, listedEach;
  for (const auto& [e, states] : own) ownEach.insert(ownEach.end(), static_cast<std::size_t>(states), e);
  for (std::size_t k = 0; k < listed.energies.size(); ++k) {
    listedEach.insert(listedEach.end(), static_cast<std::size_t>(listed.states[k]), toDouble(listed.energies[k]));
  }
  ASSERT_EQ(listedEach.size(), ownEach.size());
  for (std::size_t k = 0; k < ownEach.size(); ++k) EXPECT_NEAR(listedEach[k], ownEach[k], 1e-6) << k;

  Grid grid;
  grid.top = Decimal(static_cast<std::int64_t>(top));
  const StateCount count = countStates(std::span(&oscillator, 1), grid);
  for (std::size_t j = 0; j < count.cells(); j += 100) {
    const double energy = static_cast<double>(j);
    double surely = 0;  // levels surely at or below the cell's upper edge
    double maybe = 0;   // levels that could be
    for (const auto& [e, states] : own) {
      if (e < energy - 0.5 - 1e-6) surely += states;
      if (e <= energy + 0.5 + 1e-6) maybe += states;
    }
    EXPECT_LE(count.value(Column::sumLow, j), maybe / divisor * (1 + 1e-15)) << j;
    EXPECT_GE(count.value(Column::sumHigh, j), surely / divisor * (1 - 1e-15)) << j;
  }

  double q = 0;
  for (const auto& [e, states] : ownLevels(sample, 60 * kT)) q += states * std::exp(-e / kT);
  const double temperatures[] = {kelvins};
  EXPECT_NEAR(thermo(std::span(&oscillator, 1), temperatures).q[0], q / divisor, 1e-9 * q / divisor);
}

// A classical top's count and q against their closed forms:
// G(E) = (4 / 3 sigma) sqrt(E^3 / (A B C)) and q = sqrt(pi (kT)^3 / (A B C)) / sigma.
void holdsItsClosedForm(const ClassicalTop& sample) {
  const Oscillator oscillator = sample;
  const double abc = toDouble(sample.a) * toDouble(sample.b) * toDouble(sample.c);
  const double sigma = toDouble(sample.sigma);
  Grid grid;
  grid.top = Decimal(static_cast<std::int64_t>(top));
  const StateCount count = countStates(std::span(&oscillator, 1), grid);
  EXPECT_TRUE(count.real());
  for (std::size_t j = 100; j < count.cells(); j += 100) {
    const auto g = [&](double e) { return 4.0 / (3.0 * sigma) * std::sqrt(e * e * e / abc); };
    EXPECT_LE(count.value(Column::sumLow, j), g(static_cast<double>(j) + 0.5)) << j;
    EXPECT_GE(count.value(Column::sumHigh, j), g(static_cast<double>(j) - 0.5)) << j;
  }
  const double temperatures[] = {kelvins};
  EXPECT_NEAR(thermo(std::span(&oscillator, 1), temperatures).q[0],
              std::sqrt(std::numbers::pi * kT * kT * kT / abc) / sigma, 1e-12 * std::sqrt(kT * kT * kT / abc));
  EXPECT_THROW(levelsOf(oscillator, Decimal(100)), Error);
}

TEST(EveryKind, IsCountedSummedAndListedAsItsLevelsSay) {
  std::apply(
      [](const auto&... sample) {
        const auto one = [](const auto& kind) {
          SCOPED_TRACE(typeid(kind).name());
          if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, ClassicalTop>) {
            holdsItsClosedForm(kind);
          } else {
            holdsItsLevels(kind);
          }
        };
        (one(sample), ...);
      },
      samples);
}

}  // namespace
}  // namespace vibcnt
