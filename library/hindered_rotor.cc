#include "library/hindered_rotor.h"

#include "library/cell_ladder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace vibcnt::detail {
namespace {

constexpr double pi = 3.14159265358979323846;

// How far two solutions' levels may differ for the basis to have
// converged, cm-1: the level's stated error.
constexpr double stable = 1e-6;

// The most basis functions e^(i m phi) on each side of m = 0.
constexpr std::size_t mostBasis = 500;

struct Potential {
  std::vector<double> cosines;  // a_0, a_1, ...
  std::vector<double> sines;    // b_1, b_2, ... at k - 1

  double at(double phi) const {
    double v = 0;
    for (std::size_t k = 0; k < cosines.size(); ++k) v += cosines[k] * std::cos(static_cast<double>(k) * phi);
    for (std::size_t k = 0; k < sines.size(); ++k) v += sines[k] * std::sin(static_cast<double>(k + 1) * phi);
    return v;
  }
  std::size_t order() const { return std::max(cosines.size(), sines.size() + 1); }
};

Potential potentialOf(const HinderedRotor& rotor) {
  Potential potential;
  if (rotor.barrier) {
    const double half = toDouble(*rotor.barrier) / 2;
    const auto fold = static_cast<std::size_t>(rotor.fold.units() / Decimal::unitsPerOne);
    potential.cosines.assign(fold + 1, 0);
    potential.cosines[0] = half;
    potential.cosines[fold] = -half;
    return potential;
  }
  for (const Decimal a : rotor.cosines) potential.cosines.push_back(toDouble(a));
  for (const Decimal b : rotor.sines) potential.sines.push_back(toDouble(b));
  if (potential.cosines.empty()) potential.cosines.push_back(0);
  return potential;
}

// The potential's minimum and maximum: sampled finely, the minimum then
// refined by golden sections about the lowest sample.
std::pair<double, double> extremes(const Potential& potential) {
  const std::size_t samples = 512 * potential.order();
  const double step = 2 * pi / static_cast<double>(samples);
  double lowest = potential.at(0);
  double highest = lowest;
  double where = 0;
  for (std::size_t k = 1; k < samples; ++k) {
    const double v = potential.at(static_cast<double>(k) * step);
    if (v < lowest) {
      lowest = v;
      where = static_cast<double>(k) * step;
    }
    highest = std::max(highest, v);
  }
  double left = where - step;
  double right = where + step;
  constexpr double golden = 0.6180339887498949;
  for (int k = 0; k < 80; ++k) {
    const double x1 = right - golden * (right - left);
    const double x2 = left + golden * (right - left);
    if (potential.at(x1) < potential.at(x2)) {
      right = x2;
    } else {
      left = x1;
    }
  }
  return {std::min(lowest, potential.at((left + right) / 2)), highest};
}

// The eigenvalues of H in the basis m = -M ... M: real where the
// potential has no sines; otherwise H = A + iC as the real symmetric
// [[A, -C], [C, A]], whose eigenvalues are H's, each twice.
std::vector<double> energiesInBasis(double b, const Potential& potential, std::size_t m) {
  const std::size_t n = 2 * m + 1;
  const bool complex = !potential.sines.empty();
  const std::size_t size = complex ? 2 * n : n;
  std::vector<double> h(size * size, 0);
  const auto put = [&](std::size_t i, std::size_t j, double real, double imaginary) {
    h[i * size + j] += real;
    if (complex) {
      h[(i + n) * size + j + n] += real;
      h[(i + n) * size + j] += imaginary;
      h[i * size + j + n] -= imaginary;
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const double quantum = static_cast<double>(i) - static_cast<double>(m);
    put(i, i, b * quantum * quantum + potential.cosines[0], 0);
    for (std::size_t k = 1; k < potential.order(); ++k) {
      const double a = k < potential.cosines.size() ? potential.cosines[k] / 2 : 0;
      const double s = k - 1 < potential.sines.size() ? potential.sines[k - 1] / 2 : 0;
      // <m|cos k phi|m'> = 1/2 for m - m' = +-k; <m|sin k phi|m'> = -i/2
      // for m - m' = k and +i/2 for m - m' = -k.
      if (i + k < n) put(i + k, i, a, -s);
      if (i >= k) put(i - k, i, a, s);
    }
  }
  std::vector<double> values = symmetricEigenvalues(h, size);
  if (complex) {
    std::vector<double> once;
    for (std::size_t k = 0; k < values.size(); k += 2) once.push_back(values[k]);
    values = std::move(once);
  }
  return values;
}

}  // namespace

std::vector<double> symmetricEigenvalues(std::vector<double>& a, std::size_t n) {
  const auto at = [&](std::size_t i, std::size_t j) -> double& { return a[i * n + j]; };
  double total = 0;
  for (const double x : a) total += x * x;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (std::size_t p = 0; p < n; ++p) {
      for (std::size_t q = p + 1; q < n; ++q) off += at(p, q) * at(p, q);
    }
    if (off <= 1e-30 * total) break;
    for (std::size_t p = 0; p < n; ++p) {
      for (std::size_t q = p + 1; q < n; ++q) {
        const double apq = at(p, q);
        if (std::abs(apq) <= 1e-300) continue;
        // The rotation that zeroes a_pq: tan of its angle t, the smaller root.
        const double theta = (at(q, q) - at(p, p)) / (2 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1);
        const double s = t * c;
        for (std::size_t k = 0; k < n; ++k) {
          const double akp = at(k, p);
          const double akq = at(k, q);
          at(k, p) = c * akp - s * akq;
          at(k, q) = s * akp + c * akq;
        }
        for (std::size_t k = 0; k < n; ++k) {
          const double apk = at(p, k);
          const double aqk = at(q, k);
          at(p, k) = c * apk - s * aqk;
          at(q, k) = s * apk + c * aqk;
        }
      }
    }
  }
  std::vector<double> values(n);
  for (std::size_t k = 0; k < n; ++k) values[k] = at(k, k);
  std::sort(values.begin(), values.end());
  return values;
}

HinderedLevels solveHinderedRotor(const HinderedRotor& rotor, double highest) {
  const auto b = static_cast<double>(constantUnits(rotor.b, rotor.inertia) / Decimal::unitsPerOne);
  const Potential potential = potentialOf(rotor);
  const auto [lowest, top] = extremes(potential);
  // Enough free-rotor levels to reach past the top however the potential
  // lifts them, and more as long as the levels below the top still move.
  const double needed = std::sqrt((highest + (top - lowest)) / b) + static_cast<double>(potential.order()) + 8;
  const auto refuseBasis = [] {
    throw Error(std::nullopt, "the hindered rotor's levels below the top need more than " +
                                  std::to_string(2 * mostBasis + 1) + " basis functions");
  };
  // The first solution and the larger one that checks it must both fit.
  if (!(needed + std::max(8.0, needed / 2) <= static_cast<double>(mostBasis))) refuseBasis();
  auto m = static_cast<std::size_t>(needed);
  std::vector<double> energies = energiesInBasis(b, potential, m);
  for (;;) {
    const std::size_t larger = m + std::max<std::size_t>(8, m / 2);
    if (larger > mostBasis) refuseBasis();
    const std::vector<double> more = energiesInBasis(b, potential, larger);
    double moved = 0;
    for (std::size_t k = 0; k < energies.size() && energies[k] - energies[0] <= highest; ++k) {
      moved = std::max(moved, std::abs((more[k] - more[0]) - (energies[k] - energies[0])));
    }
    m = larger;
    energies = more;
    if (moved <= stable / 2) break;
  }
  HinderedLevels solved;
  solved.zeroPoint = energies[0] - lowest;
  double largest = 0;
  for (const double e : energies) {
    if (e - energies[0] > highest) break;
    solved.levels.push_back(e - energies[0]);
    largest = std::max(largest, std::abs(e));
  }
  // The basis's convergence and the solver's rounding, n^2 ulps of the largest.
  solved.bound = stable + 1e-12 * std::max(largest, 1.0) * static_cast<double>(2 * m + 1);
  return solved;
}

}  // namespace vibcnt::detail
