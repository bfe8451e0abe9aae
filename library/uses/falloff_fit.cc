/*
 * Fits three pressure-dependent rate forms to a table of k over temperatures and pressures. Each
 * fit checks the table first and ends by evaluating its own rate at every condition for the
 * largest deviation. PLOG runs one Arrhenius fit per pressure, and Chebyshev is a single linear
 * least-squares solve in log10 k. Troe is nonlinear: Arrhenius fits at the extreme pressures give
 * starting points, which a damped Gauss-Newton search refines, and the lowest cost wins.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "vibcnt/arrhenius.h"
#include "vibcnt/errors.h"
#include "vibcnt/falloff.h"

namespace vibcnt {
namespace {

[[noreturn]] void refuse(const std::string& reason) { throw Error(std::nullopt, reason, "fit"); }

// The table is laid out by temperature, then pressure: with 4 pressures, k[i * 4 + j] is
// temperature i at pressure j. Each value must be positive because the fits take logarithms or
// reciprocals, and the negated comparisons refuse NaN too. How many conditions are enough is left
// to each fit.
void checkTable(std::span<const double> temperatures, std::span<const double> pressures, std::span<const double> k) {
  if (k.size() != temperatures.size() * pressures.size()) refuse("the table has not one k for each condition");
  for (const double t : temperatures) {
    if (!(t > 0) || !std::isfinite(t)) refuse("a temperature of the fit is not finite and > 0");
  }
  for (const double p : pressures) {
    if (!(p > 0) || !std::isfinite(p)) refuse("a pressure of the fit is not finite and > 0");
  }
  for (const double value : k) {
    if (!(value > 0) || !std::isfinite(value)) refuse("a k of the fit is not finite and > 0");
  }
}

// max |fitted / k - 1| in percent over the table.
template <class Rate>
double largestDeviation(const Rate& rate, std::span<const double> temperatures, std::span<const double> pressures,
                        std::span<const double> k) {
  double largest = 0;
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    for (std::size_t j = 0; j < pressures.size(); ++j) {
      const double value = k[i * pressures.size() + j];
      largest = std::max(largest, std::abs(rate(temperatures[i], pressures[j]) / value - 1) * 100);
    }
  }
  return largest;
}

// Must give the same polynomials as the ones ChebyshevRate sums, or the fitted coefficients would
// belong to another basis.
std::vector<double> chebyshevAt(double x, int count) {
  std::vector<double> t(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = k == 0 ? 1 : k == 1 ? x : 2 * x * t[k - 1] - t[k - 2];
  return t;
}

// The Troe form's nine parameters, each on a scale where a unit step is
// of like effect: ln A, n and Ea / (R 1000 K) of k_inf and k0; then
// alpha, T3 and T1 through smooth maps onto the ranges a broadening
// means something in, alpha in (0, 1) and each time in (1, 10^6) K.
using TroeParameters = Eigen::Matrix<double, 9, 1>;

// x = 0 gives 0.5; any finite step in x keeps alpha from leaving its range, so the search needs no
// bounds.
double alphaOf(double x) { return 1 / (1 + std::exp(-x)); }
// x = 0 gives 1000 K, and tanh's limits of -1 and 1 give 1 K and 10^6 K.
double timeOf(double x) { return std::exp(std::log(1e3) + std::log(1e3) * std::tanh(x)); }
// The inverse of timeOf, finite only for t strictly between 1 and 10^6: 100 K gives atanh(-1/3),
// about -0.35.
double unmappedTime(double t) { return std::atanh(std::log(t / 1e3) / std::log(1e3)); }

// The exponentials keep both A factors from turning negative. No t2 is assigned, as it is not
// among the nine parameters.
TroeRate troeOf(const TroeParameters& x) {
  TroeRate rate;
  rate.high = {std::exp(x[0]), x[1], x[2] * gasConstant * 1000};
  rate.low = {std::exp(x[3]), x[4], x[5] * gasConstant * 1000};
  rate.alpha = alphaOf(x[6]);
  rate.t3 = timeOf(x[7]);
  rate.t1 = timeOf(x[8]);
  return rate;
}

// The inverse of troeOf, so the order of the entries must match it. Both A factors must be
// positive and alpha strictly between 0 and 1: an alpha of 0.2 is stored as ln 0.25, about -1.39.
TroeParameters parametersOf(const ArrheniusRate& high, const ArrheniusRate& low, double alpha, double t3, double t1) {
  TroeParameters x;
  x << std::log(high.a), high.n, high.activationEnergy / (gasConstant * 1000), std::log(low.a), low.n,
      low.activationEnergy / (gasConstant * 1000), std::log(alpha / (1 - alpha)), unmappedTime(t3), unmappedTime(t1);
  return x;
}

}  // namespace

PlogFit fitPlog(std::span<const double> temperatures, std::span<const double> pressures, std::span<const double> k) {
  checkTable(temperatures, pressures, k);
  if (temperatures.size() < 3) refuse("PLOG fits A T^n e^(-Ea/RT) at each pressure: it needs three temperatures");
  // Sorts indices, not the pressures themselves, so that each one still finds its column of the
  // table. PlogRate's binary search needs the ascending order.
  std::vector<std::size_t> order(pressures.size());
  for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pressures[a] < pressures[b]; });
  PlogFit fit;
  for (const std::size_t j : order) {
    // After sorting, equal pressures are neighbours, so comparing with the last one stored finds
    // every repeat.
    if (!fit.rate.pressures.empty() && fit.rate.pressures.back() == pressures[j]) refuse("a pressure is given twice");
    std::vector<double> column;
    for (std::size_t i = 0; i < temperatures.size(); ++i) column.push_back(k[i * pressures.size() + j]);
    const ArrheniusFit at = fitArrhenius(temperatures, column, true);
    fit.rate.pressures.push_back(pressures[j]);
    fit.rate.rates.push_back({at.a, at.n, at.activationEnergy});
  }
  // At a pressure of the table PlogRate returns that pressure's own Arrhenius fit, so this
  // measures those fits and not the interpolation between them.
  fit.largestDeviation = largestDeviation(fit.rate, temperatures, pressures, k);
  return fit;
}

ChebyshevFit fitChebyshev(std::span<const double> temperatures, std::span<const double> pressures,
                          std::span<const double> k, int temperatureDegrees, int pressureDegrees) {
  checkTable(temperatures, pressures, k);
  // Despite their names the degrees count terms: 3 means T_0 to T_2, and 1 a constant.
  if (temperatureDegrees < 1 || pressureDegrees < 1) refuse("a Chebyshev fit needs at least one term of each");
  if (temperatures.size() < static_cast<std::size_t>(temperatureDegrees) ||
      pressures.size() < static_cast<std::size_t>(pressureDegrees)) {
    refuse("a Chebyshev fit of " + std::to_string(temperatureDegrees) + " by " + std::to_string(pressureDegrees) +
           " terms needs at least as many temperatures and pressures");
  }
  ChebyshevFit fit;
  ChebyshevRate& rate = fit.rate;
  const auto [tLow, tHigh] = std::minmax_element(temperatures.begin(), temperatures.end());
  const auto [pLow, pHigh] = std::minmax_element(pressures.begin(), pressures.end());
  rate.tMin = *tLow, rate.tMax = *tHigh, rate.pMin = *pLow, rate.pMax = *pHigh;
  // Equal ends would make the mappings onto [-1, 1] divide by zero.
  if (rate.tMin == rate.tMax || rate.pMin == rate.pMax) {
    refuse("a Chebyshev fit needs two temperatures and two pressures at least, to span its ranges");
  }
  const auto rows = static_cast<Eigen::Index>(k.size());
  const auto width = static_cast<Eigen::Index>(temperatureDegrees) * pressureDegrees;
  Eigen::MatrixXd basis(rows, width);
  Eigen::VectorXd target(rows);
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    // This mapping and the one for pressure must stay the same as in ChebyshevRate, which
    // evaluates the coefficients. With a range of 500 to 2000 K, 800 K maps to 0, since 2/800 =
    // 1/500 + 1/2000.
    const double t = (2 / temperatures[i] - 1 / rate.tMin - 1 / rate.tMax) / (1 / rate.tMax - 1 / rate.tMin);
    const std::vector<double> inT = chebyshevAt(t, temperatureDegrees);
    for (std::size_t j = 0; j < pressures.size(); ++j) {
      const double p = (2 * std::log10(pressures[j]) - std::log10(rate.pMin) - std::log10(rate.pMax)) /
                       (std::log10(rate.pMax) - std::log10(rate.pMin));
      const std::vector<double> inP = chebyshevAt(p, pressureDegrees);
      const auto row = static_cast<Eigen::Index>(i * pressures.size() + j);
      for (int a = 0; a < temperatureDegrees; ++a) {
        for (int b = 0; b < pressureDegrees; ++b) {
          // Coefficient (a, b) has column a * pressureDegrees + b: with 3 pressure terms, (2, 1)
          // is column 7. The solution is unpacked below by the same rule.
          basis(row, a * pressureDegrees + b) = inT[static_cast<std::size_t>(a)] * inP[static_cast<std::size_t>(b)];
        }
      }
      target[row] = std::log10(k[i * pressures.size() + j]);
    }
  }
  const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(basis);
  // The counts checked above include repeats: four temperatures of which only two differ cannot
  // fix three terms, and that shows here as a missing rank.
  if (qr.rank() < width) refuse("the conditions cannot tell the Chebyshev coefficients apart");
  const Eigen::VectorXd a = qr.solve(target);
  rate.coefficients.assign(static_cast<std::size_t>(temperatureDegrees),
                           std::vector<double>(static_cast<std::size_t>(pressureDegrees)));
  for (int t = 0; t < temperatureDegrees; ++t) {
    for (int p = 0; p < pressureDegrees; ++p) {
      rate.coefficients[static_cast<std::size_t>(t)][static_cast<std::size_t>(p)] = a[t * pressureDegrees + p];
    }
  }
  fit.largestDeviation = largestDeviation(rate, temperatures, pressures, k);
  return fit;
}

namespace {

// Levenberg and Marquardt's damped Gauss-Newton steps from `x` on the
// residuals, their Jacobian by forward differences, until a step no longer
// lowers the cost: x moved to the least found, its cost returned.
template <class Residuals, class Cost>
double minimised(TroeParameters& x, const Residuals& residuals, const Cost& cost, std::size_t conditions) {
  Eigen::VectorXd r = residuals(x);
  double now = cost(r);
  double damping = 1e-3;
  // A start whose cost is already HUGE_VAL skips the loop and is returned as it is, for the caller
  // to discard.
  for (int iteration = 0; iteration < 400 && now < HUGE_VAL; ++iteration) {
    Eigen::MatrixXd jacobian(static_cast<Eigen::Index>(conditions), 9);
    for (int p = 0; p < 9; ++p) {
      TroeParameters step = x;
      // The step is relative for large parameters and absolute for small ones: 2e-5 at x = 20,
      // 1e-6 at x = 0.
      const double h = 1e-6 * std::max(1.0, std::abs(x[p]));
      step[p] += h;
      jacobian.col(p) = (residuals(step) - r) / h;
    }
    const Eigen::MatrixXd normal = jacobian.transpose() * jacobian;
    const Eigen::VectorXd gradient = jacobian.transpose() * r;
    bool improved = false;
    // The Jacobian is kept while only the damping changes, as x moves just when a trial succeeds.
    // The damping carries over to the next iteration.
    for (int attempt = 0; attempt < 20 && !improved; ++attempt) {
      Eigen::MatrixXd damped = normal;
      // Damping in proportion to the diagonal respects each parameter's own scale. The 1e-12 gives
      // a parameter without effect, whose diagonal is zero, something to divide by.
      damped.diagonal() += damping * (normal.diagonal().array() + 1e-12).matrix();
      const TroeParameters trial = x - damped.ldlt().solve(gradient);
      const Eigen::VectorXd trialResiduals = residuals(trial);
      const double trialCost = cost(trialResiduals);
      if (trialCost < now) {
        // Must be worked out before now is overwritten. A gain of at most 1e-15 of the cost is
        // still taken, but it ends the search.
        improved = now - trialCost > 1e-15 * now;
        x = trial, r = trialResiduals, now = trialCost;
        damping = std::max(damping / 3, 1e-12);
        if (!improved) break;
      } else {
        // More damping means a shorter step, closer to the direction of steepest descent on the
        // scaled parameters. Twenty failures in a row end the search.
        damping *= 4;
      }
    }
    if (!improved) break;
  }
  return now;
}

}  // namespace

TroeFit fitTroe(std::span<const double> temperatures, std::span<const double> pressures, std::span<const double> k) {
  checkTable(temperatures, pressures, k);
  // Three by three gives nine conditions, as many as there are parameters. Repeated temperatures
  // that leave fewer than three distinct ones are refused later by fitArrhenius.
  if (temperatures.size() < 3 || pressures.size() < 3) {
    refuse("a Troe fit of nine parameters needs three temperatures and three pressures at least");
  }
  const std::size_t conditions = k.size();
  const auto residuals = [&](const TroeParameters& x) {
    const TroeRate rate = troeOf(x);
    Eigen::VectorXd r(static_cast<Eigen::Index>(conditions));
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
      for (std::size_t j = 0; j < pressures.size(); ++j) {
        const std::size_t c = i * pressures.size() + j;
        // A difference of logarithms weighs relative errors alike, whether k is tiny or huge.
        r[static_cast<Eigen::Index>(c)] = std::log(rate(temperatures[i], pressures[j])) - std::log(k[c]);
      }
    }
    return r;
  };
  // Parameters that overflow the rate or make it zero give a residual that is not finite. HUGE_VAL
  // then makes the search reject that trial, since it is not below the current cost.
  const auto cost = [](const Eigen::VectorXd& r) { return r.allFinite() ? r.squaredNorm() : HUGE_VAL; };

  // Starts: k_inf from the highest pressure's rates, k0 from the lowest's
  // over [M]; each of a few broadenings.
  const auto columnFit = [&](std::size_t j, bool perConcentration) {
    std::vector<double> column;
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
      double value = k[i * pressures.size() + j];
      // The concentration must be formed as in TroeRate, with the same factor 1e-6, so that k0
      // comes out in the units that form multiplies by.
      if (perConcentration) value /= pressures[j] / (gasConstant * temperatures[i]) * 1e-6;
      column.push_back(value);
    }
    const ArrheniusFit fit = fitArrhenius(temperatures, column, true);
    return ArrheniusRate{fit.a, fit.n, fit.activationEnergy};
  };
  // Searched for, since the pressures may come in any order.
  const std::size_t highest =
      static_cast<std::size_t>(std::max_element(pressures.begin(), pressures.end()) - pressures.begin());
  const std::size_t lowest =
      static_cast<std::size_t>(std::min_element(pressures.begin(), pressures.end()) - pressures.begin());
  const ArrheniusRate high = columnFit(highest, false);
  const ArrheniusRate low = columnFit(lowest, true);

  TroeParameters best = TroeParameters::Zero();
  double bestCost = HUGE_VAL;
  // The search only goes downhill and may stop in a local minimum, so it runs from nine starts,
  // three alphas by three pairs of times. Each time must lie strictly within timeOf's range to
  // have a finite parameter.
  for (const double alpha : {0.2, 0.5, 0.8}) {
    for (const std::array<double, 2> times :
         {std::array{100.0, 1000.0}, std::array{300.0, 3000.0}, std::array{1000.0, 10000.0}}) {
      TroeParameters x = parametersOf(high, low, alpha, times[0], times[1]);
      const double now = minimised(x, residuals, cost, conditions);
      // The strict comparison leaves out failed starts, whose cost is HUGE_VAL, and keeps the
      // first of equals.
      if (now < bestCost) bestCost = now, best = x;
    }
  }
  if (!(bestCost < HUGE_VAL) || !best.allFinite()) refuse("the Troe form found no parameters that reproduce the table");
  TroeFit fit;
  fit.rate = troeOf(best);
  fit.largestDeviation = largestDeviation(fit.rate, temperatures, pressures, k);
  return fit;
}

}  // namespace vibcnt
