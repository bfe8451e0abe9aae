#include "library/models/hindered_rotor.h"

#include "library/models/ladder_placing.h"
#include "library/models/level_sums.h"
#include "library/models/model_checks.h"
#include "library/models/one_copy_levels.h"
#include "library/models/rotor_constant.h"
#include "library/numbers/cancel_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace vibcnt::detail {

using Units = Decimal::Units;

void checkValues(const HinderedRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
  if (rotor.barrier.has_value() == !rotor.cosines.empty()) {
    throw Error(index, "a hindered rotor's potential is a barrier V0 and its fold, or a Fourier series, one of them");
  }
  if (!rotor.sines.empty() && rotor.cosines.empty()) throw Error(index, "sines come with the cosines");
  if (rotor.barrier) {
    if (rotor.barrier->units() < 0) throw Error(index, "the barrier V0 " + toString(*rotor.barrier) + " is below 0");
    checkWholeFromOne(rotor.fold, "fold", 1000, index);
  }
  if (rotor.cosines.size() > 1001 || rotor.sines.size() > 1000) {
    throw Error(index, "a Fourier series of more than 1000 terms");
  }
}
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

  // V at phi as at() gives it, the terms' angles k phi turned from phi's
  // cosine and sine rather than each taken from the library: the scan of a
  // long series then costs its multiply-adds, about k ulps a term.
  double turning(double phi) const {
    const double c1 = std::cos(phi);
    const double s1 = std::sin(phi);
    double c = 1;
    double s = 0;
    double v = cosines[0];
    for (std::size_t k = 1; k < order(); ++k) {
      const double next = c * c1 - s * s1;
      s = s * c1 + c * s1;
      c = next;
      if (k < cosines.size()) v += cosines[k] * c;
      if (k - 1 < sines.size()) v += sines[k - 1] * s;
    }
    return v;
  }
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
    const double v = potential.turning(static_cast<double>(k) * step);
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

// The greatest common divisor of the orders k >= 1 of the potential's
// terms that are not 0: e^(i m phi) couples only to m + k for those, so
// the basis falls apart into that many classes of m mod it. 0 where the
// potential is constant.
std::size_t couplingStep(const Potential& potential) {
  std::size_t step = 0;
  for (std::size_t k = 1; k < potential.order(); ++k) {
    const bool cosine = k < potential.cosines.size() && potential.cosines[k] != 0;
    const bool sine = k - 1 < potential.sines.size() && potential.sines[k - 1] != 0;
    if (cosine || sine) step = std::gcd(step, k);
  }
  return step;
}

// The eigenvalues of H in the basis m = -M ... M, class by class of m mod
// the coupling step: real symmetric where the potential has no sines;
// otherwise H = A + iC as the real symmetric [[A, -C], [C, A]], whose
// eigenvalues are H's, each twice.
std::vector<double> energiesInBasis(double b, const Potential& potential, std::size_t m) {
  const std::size_t n = 2 * m + 1;
  const bool complex = !potential.sines.empty();
  const std::size_t step = std::max<std::size_t>(couplingStep(potential), 1);
  std::vector<double> values;
  for (std::size_t first = 0; first < std::min(step, n); ++first) {
    // The class's basis: indices first, first + step, ... of the whole.
    const std::size_t count = (n - first + step - 1) / step;
    const std::size_t size = complex ? 2 * count : count;
    std::vector<double> h(size * size, 0);
    const auto put = [&](std::size_t i, std::size_t j, double real, double imaginary) {
      h[i * size + j] += real;
      if (complex) {
        h[(i + count) * size + j + count] += real;
        h[(i + count) * size + j] += imaginary;
        h[i * size + j + count] -= imaginary;
      }
    };
    for (std::size_t i = 0; i < count; ++i) {
      const double quantum = static_cast<double>(first + i * step) - static_cast<double>(m);
      put(i, i, b * quantum * quantum + potential.cosines[0], 0);
      for (std::size_t k = step; k < potential.order(); k += step) {
        const double a = k < potential.cosines.size() ? potential.cosines[k] / 2 : 0;
        const double s = k - 1 < potential.sines.size() ? potential.sines[k - 1] / 2 : 0;
        // <m|cos k phi|m'> = 1/2 for m - m' = +-k; <m|sin k phi|m'> = -i/2
        // for m - m' = k and +i/2 for m - m' = -k.
        const std::size_t apart = k / step;
        if (i + apart < count) put(i + apart, i, a, -s);
        if (i >= apart) put(i - apart, i, a, s);
      }
    }
    std::vector<double> classValues = symmetricEigenvalues(h, size);
    for (std::size_t k = 0; k < classValues.size(); k += complex ? 2 : 1) values.push_back(classValues[k]);
  }
  std::sort(values.begin(), values.end());
  return values;
}

// The eigenvalues of the symmetric tridiagonal matrix of diagonal d and
// off-diagonal e (e[i] between i and i + 1, e.size() == d.size()), by the
// QL method with implicit shifts; d is left holding them, unsorted.
void tridiagonalEigenvalues(std::vector<double>& d, std::vector<double>& e) {
  const std::size_t n = d.size();
  if (n == 0) return;
  e[n - 1] = 0;
  for (std::size_t l = 0; l < n; ++l) {
    for (int iteration = 0;; ++iteration) {
      // The first negligible off-diagonal at or past l splits the matrix there.
      std::size_t m = l;
      for (; m + 1 < n; ++m) {
        const double dd = std::abs(d[m]) + std::abs(d[m + 1]);
        if (std::abs(e[m]) <= std::numeric_limits<double>::epsilon() * dd) break;
      }
      if (m == l) break;
      if (iteration == 200) throw Error(std::nullopt, "the hindered rotor's levels did not converge");
      // The shift: the eigenvalue of the leading 2 x 2 nearer d[l].
      double g = (d[l + 1] - d[l]) / (2 * e[l]);
      double r = std::hypot(g, 1.0);
      g = d[m] - d[l] + e[l] / (g + std::copysign(r, g));
      double s = 1;
      double c = 1;
      double p = 0;
      bool split = false;
      for (std::size_t i = m; i-- > l;) {
        const double f = s * e[i];
        const double bi = c * e[i];
        r = std::hypot(f, g);
        e[i + 1] = r;
        if (r == 0) {
          // Underflow: the matrix splits at i + 1.
          d[i + 1] -= p;
          e[m] = 0;
          split = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2 * c * bi;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - bi;
      }
      if (split) continue;
      d[l] -= p;
      e[l] = g;
      e[m] = 0;
    }
  }
}

}  // namespace

std::vector<double> symmetricEigenvalues(std::vector<double>& a, std::size_t n) {
  const auto at = [&](std::size_t i, std::size_t j) -> double& { return a[i * n + j]; };
  // Householder's reduction to tridiagonal form, column by column: each
  // reflection H = I - beta v v^T zeroes a column below its subdiagonal,
  // and H A H = A - v q^T - q v^T with p = beta A v, q = p - (beta v.p / 2) v.
  std::vector<double> d(n);
  std::vector<double> e(n, 0);
  std::vector<double> v(n);
  std::vector<double> q(n);
  for (std::size_t k = 0; k + 2 < n; ++k) {
    // A row is n^2 multiply-adds: a large solve stops within one.
    CancelScope::check();
    double norm = 0;
    for (std::size_t i = k + 1; i < n; ++i) norm += at(i, k) * at(i, k);
    norm = std::sqrt(norm);
    d[k] = at(k, k);
    if (norm == 0) {
      e[k] = 0;
      continue;
    }
    const double alpha = at(k + 1, k) > 0 ? -norm : norm;
    double vv = 0;
    for (std::size_t i = k + 1; i < n; ++i) {
      v[i] = at(i, k) - (i == k + 1 ? alpha : 0);
      vv += v[i] * v[i];
    }
    e[k] = alpha;
    if (vv == 0) continue;
    const double beta = 2 / vv;
    double vp = 0;
    for (std::size_t i = k + 1; i < n; ++i) {
      double sum = 0;
      for (std::size_t j = k + 1; j < n; ++j) sum += at(i, j) * v[j];
      q[i] = beta * sum;
      vp += v[i] * q[i];
    }
    const double half = beta * vp / 2;
    for (std::size_t i = k + 1; i < n; ++i) q[i] -= half * v[i];
    for (std::size_t i = k + 1; i < n; ++i) {
      for (std::size_t j = k + 1; j < n; ++j) at(i, j) -= v[i] * q[j] + q[i] * v[j];
    }
  }
  if (n >= 2) {
    d[n - 2] = at(n - 2, n - 2);
    e[n - 2] = at(n - 1, n - 2);
  }
  if (n >= 1) d[n - 1] = at(n - 1, n - 1);
  tridiagonalEigenvalues(d, e);
  std::sort(d.begin(), d.end());
  return d;
}

namespace {

// Enough free-rotor levels to reach past the top however the potential
// lifts them: the first basis's M.
double basisNeeded(double b, const Potential& potential, double highest) {
  const auto [lowest, top] = extremes(potential);
  return std::sqrt((highest + (top - lowest)) / b) + static_cast<double>(potential.order()) + 8;
}

// The least the first basis could be, before the potential is scanned (a
// potential lifts no level): a rotor the solve cannot take is refused
// before any work on it.
void refuseWhatNoBasisHolds(double b, const Potential& potential, double highest) {
  const double least = std::sqrt(highest / b) + static_cast<double>(potential.order()) + 8;
  // The first solution and the larger one that checks it must both fit.
  if (least + std::max(8.0, least / 2) <= static_cast<double>(mostBasis)) return;
  throw Error(std::nullopt, "the hindered rotor's levels below the top need more than " +
                                std::to_string(2 * mostBasis + 1) + " basis functions");
}

double rotationalConstant(const HinderedRotor& rotor) {
  return static_cast<double>(constantUnits(rotor.b, rotor.inertia) / Decimal::unitsPerOne);
}

}  // namespace

double solveWork(const HinderedRotor& rotor, double highest) {
  const Potential potential = potentialOf(rotor);
  refuseWhatNoBasisHolds(rotationalConstant(rotor), potential, highest);
  // The estimate takes no scan, which is itself the work of a long series:
  // the potential's range is at most twice its terms' sizes, so the basis
  // is at most the one that range needs.
  double range = 0;
  for (std::size_t k = 1; k < potential.cosines.size(); ++k) range += 2 * std::abs(potential.cosines[k]);
  for (const double b : potential.sines) range += 2 * std::abs(b);
  const double m =
      std::sqrt((highest + range) / rotationalConstant(rotor)) + static_cast<double>(potential.order()) + 8;
  const double step = static_cast<double>(std::max<std::size_t>(couplingStep(potential), 1));
  const double complex = potential.sines.empty() ? 1 : 2;
  // The scan for the potential's extremes, a sample's terms each.
  const auto order = static_cast<double>(potential.order());
  double work = 512 * order * order;
  for (const double basis : {m, m + std::max(8.0, m / 2)}) {
    const double classSize = complex * (2 * basis + 1) / step;
    work += step * classSize * classSize * classSize;
  }
  return work;
}

HinderedLevels solveHinderedRotor(const HinderedRotor& rotor, double highest) {
  const double b = rotationalConstant(rotor);
  const Potential potential = potentialOf(rotor);
  refuseWhatNoBasisHolds(b, potential, highest);
  const double lowest = extremes(potential).first;
  // Enough free-rotor levels to reach past the top however the potential
  // lifts them, and more as long as the levels below the top still move.
  const double needed = basisNeeded(b, potential, highest);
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

CellLadder ladderOf(const HinderedRotor& rotor, LadderPlacing& placing, std::size_t index) {
  return placing.rotorLadder(index, rotor);
}

void listLevels(const HinderedRotor& rotor, Decimal::Units highest, OneCopyLevels& levels) {
  levels.addRotor(rotor, highest);
}

RotorLevels rotorLevelsOf(const HinderedRotor& rotor, Units highest) {
  refuseFarTooMany(levelEstimate(rotor, highest));
  const HinderedLevels solved =
      solveHinderedRotor(rotor, static_cast<double>(highest) / static_cast<double>(Decimal::unitsPerOne));
  RotorLevels levels;
  const double one = static_cast<double>(Decimal::unitsPerOne);
  levels.bound = {LevelBound::forAll, static_cast<Units>(solved.bound * one) + 2};
  for (std::size_t k = 1; k < solved.levels.size(); ++k) {
    levels.levels.push_back({static_cast<Units>(solved.levels[k] * one), 1});
  }
  return levels;
}

double levelEstimate(const HinderedRotor& rotor, Units highest) {
  return levelsToReach(constantUnits(rotor.b, rotor.inertia), highest);
}

LevelSums partitionSums(const HinderedRotor& rotor, double kT, const std::function<bool()>& /*cancelled*/) {
  return sumsOfRotorLevels(rotorLevelsOf(rotor, sumsReach(kT)), toDouble(rotor.sigma), kT);
}

double sumTerms(const HinderedRotor& rotor, double kT) {
  // Its solve's multiply-adds, for its levels to 60 kT.
  return wholeTerms(
      solveWork(rotor, static_cast<double>(sumsWorkReach(kT)) / static_cast<double>(Decimal::unitsPerOne)));
}

std::optional<double> levelsWork(const HinderedRotor& rotor, Units reach, std::size_t index) {
  checkValues(rotor, index);
  try {
    return solveWork(rotor, static_cast<double>(reach) / static_cast<double>(Decimal::unitsPerOne));
  } catch (const Error& refusal) {
    if (refusal.oscillator()) throw;
    throw Error(index, refusal.reason());
  }
}

bool isClassicalKind(const HinderedRotor& /*rotor*/) { return false; }

bool isQuantumRotor(const HinderedRotor& /*rotor*/) { return true; }

ClassicalDensity classicalDensity(const HinderedRotor& /*rotor*/, Decimal /*cell*/) { return {}; }

}  // namespace vibcnt::detail
