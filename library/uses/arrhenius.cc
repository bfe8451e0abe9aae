/*
 * Fits ln k linearly in -1/RT, and in ln T too for the modified form, to rate constants at given
 * temperatures. fitArrhenius checks each input, takes logarithms, and centres and scales the
 * columns before leastSquares solves for their coefficients. It then undoes the scaling to get A,
 * n and the activation energy, and measures the result against the k it was given. Bad input, or
 * temperatures too alike, ends in an Error.
 */
#include "vibcnt/arrhenius.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "vibcnt/errors.h"

namespace vibcnt {
namespace {

// Least squares by Householder's reflections on the columns [1, x, y]
// (or [1, y]), each x and y centred and scaled to unit size first, so that
// the near-collinear ln T and 1/T of a narrow range keep their digits.
// Returns the coefficients of the scaled columns; throws where a column
// adds nothing the others hold (relative size below 10^-10).
std::vector<double> leastSquares(std::vector<std::vector<double>> columns, std::vector<double> rhs) {
  const std::size_t rows = rhs.size();
  const std::size_t width = columns.size();
  std::vector<double> diagonal(width);
  for (std::size_t c = 0; c < width; ++c) {
    double norm = 0;
    for (std::size_t r = c; r < rows; ++r) norm += columns[c][r] * columns[c][r];
    norm = std::sqrt(norm);
    // Written negated so that a NaN norm is refused as well.
    if (!(norm > 1e-10)) {
      throw Error(std::nullopt, "the temperatures cannot tell the fit's parameters apart", "fit");
    }
    // Opposite in sign to the pivot, so that v[c] adds two magnitudes and cancels no digits: a
    // pivot of 3 in a column of norm 5 gives alpha -5 and v[c] 8.
    const double alpha = columns[c][c] > 0 ? -norm : norm;
    std::vector<double> v(rows, 0);
    for (std::size_t r = c; r < rows; ++r) v[r] = columns[c][r];
    v[c] -= alpha;
    double vv = 0;
    for (std::size_t r = c; r < rows; ++r) vv += v[r] * v[r];
    const auto reflect = [&](std::vector<double>& x) {
      double dot = 0;
      for (std::size_t r = c; r < rows; ++r) dot += v[r] * x[r];
      const double f = 2 * dot / vv;
      for (std::size_t r = c; r < rows; ++r) x[r] -= f * v[r];
    };
    // v is a copy, so column c can be reflected too: it becomes alpha at row c. The right-hand
    // side must pass through the same reflections in the same order.
    for (std::size_t d = c; d < width; ++d) reflect(columns[d]);
    reflect(rhs);
    diagonal[c] = columns[c][c];
  }
  std::vector<double> solution(width);
  // Back substitution from the last row up, where columns[d][c] is row c of the triangle. The
  // unsigned c is compared before it is decremented, so c = 0 is still solved.
  for (std::size_t c = width; c-- > 0;) {
    double sum = rhs[c];
    for (std::size_t d = c + 1; d < width; ++d) sum -= columns[d][c] * solution[d];
    solution[c] = sum / diagonal[c];
  }
  return solution;
}

void checkPositive(double value, const char* what) {
  if (!(value > 0) || !std::isfinite(value)) {
    throw Error(std::nullopt, std::string("a ") + what + " of the fit is not finite and > 0", "fit");
  }
}

}  // namespace

ArrheniusFit fitArrhenius(std::span<const double> temperatures, std::span<const double> k, bool modified) {
  const std::size_t parameters = modified ? 3 : 2;
  if (temperatures.size() != k.size()) {
    throw Error(std::nullopt, "the fit takes one k a temperature", "fit");
  }
  if (temperatures.size() < parameters) {
    throw Error(std::nullopt,
                std::string("the ") + (modified ? "modified Arrhenius form" : "Arrhenius form") + " has " +
                    std::to_string(parameters) + " parameters and needs as many temperatures, not " +
                    std::to_string(temperatures.size()),
                "fit");
  }
  const std::size_t rows = temperatures.size();
  std::vector<double> logT(rows), inverse(rows), logK(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    checkPositive(temperatures[r], "temperature");
    checkPositive(k[r], "rate constant");
    logT[r] = std::log(temperatures[r]);
    // With the minus sign and R in the column, its coefficient is the activation energy itself.
    inverse[r] = -1 / (gasConstant * temperatures[r]);
    logK[r] = std::log(k[r]);
  }
  // A column centred on its mean and scaled to unit length.
  struct Scaled {
    std::vector<double> values;
    double mean = 0, scale = 1;
  };
  const auto scaledOf = [&](const std::vector<double>& x) {
    Scaled s;
    for (const double v : x) s.mean += v;
    s.mean /= static_cast<double>(rows);
    double norm = 0;
    for (const double v : x) norm += (v - s.mean) * (v - s.mean);
    s.scale = std::sqrt(norm);
    if (!(s.scale > 0)) throw Error(std::nullopt, "the temperatures cannot tell the fit's parameters apart", "fit");
    for (const double v : x) s.values.push_back((v - s.mean) / s.scale);
    return s;
  };
  const Scaled y = scaledOf(inverse);
  std::vector<std::vector<double>> columns{std::vector<double>(rows, 1 / std::sqrt(static_cast<double>(rows)))};
  std::optional<Scaled> x;
  if (modified) {
    x = scaledOf(logT);
    columns.push_back(x->values);
  }
  // Pushed last in both forms, so c.back() belongs to -1/RT with two columns or three, while c[1]
  // belongs to ln T only when modified.
  columns.push_back(y.values);
  const std::vector<double> c = leastSquares(columns, logK);
  ArrheniusFit fit;
  // ln k = c0 / sqrt(rows) + cx (ln T - mx) / sx + cy (-1/RT - my) / sy
  const double cy = c.back() / y.scale;
  fit.activationEnergy = cy;
  // Each centred column took its slope times its mean out of the constant; that is given back here
  // and below for ln T.
  double logA = c[0] / std::sqrt(static_cast<double>(rows)) - cy * y.mean;
  if (modified) {
    fit.n = c[1] / x->scale;
    logA -= fit.n * x->mean;
  }
  fit.a = std::exp(logA);
  for (std::size_t r = 0; r < rows; ++r) {
    const double fitted = std::exp(logA + fit.n * logT[r] + fit.activationEnergy * inverse[r]);
    fit.largestDeviation = std::max(fit.largestDeviation, std::fabs(fitted / k[r] - 1) * 100);
  }
  return fit;
}

}  // namespace vibcnt
