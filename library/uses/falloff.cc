/*
 * Evaluates k(T, p) from parameters already fitted or given: a modified Arrhenius expression, and
 * three pressure-dependent forms. The PLOG and Troe forms call the Arrhenius one for their parts,
 * then interpolate between pressures or blend two limits. The Chebyshev form sums a table of
 * coefficients instead.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "vibcnt/arrhenius.h"
#include "vibcnt/falloff.h"

namespace vibcnt {
namespace {

// Chebyshev's polynomials of the first kind at x, T_0 ... T_{count - 1}.
std::vector<double> chebyshevAt(double x, std::size_t count) {
  std::vector<double> t(count);
  for (std::size_t k = 0; k < count; ++k) t[k] = k == 0 ? 1 : k == 1 ? x : 2 * x * t[k - 1] - t[k - 2];
  return t;
}

}  // namespace

double ArrheniusRate::operator()(double temperature) const {
  return a * std::pow(temperature, n) * std::exp(-activationEnergy / (gasConstant * temperature));
}

double PlogRate::operator()(double temperature, double pressure) const {
  if (pressures.empty()) return std::nan("");
  if (pressure <= pressures.front()) return rates.front()(temperature);
  if (pressure >= pressures.back()) return rates.back()(temperature);
  // Needs pressures in ascending order. With 1, 10 and 100, a pressure of 10 gives index 1; the
  // returns above keep i + 1 in range.
  const std::size_t i =
      static_cast<std::size_t>(std::upper_bound(pressures.begin(), pressures.end(), pressure) - pressures.begin()) - 1;
  const double below = std::log(rates[i](temperature));
  const double above = std::log(rates[i + 1](temperature));
  const double at =
      (std::log(pressure) - std::log(pressures[i])) / (std::log(pressures[i + 1]) - std::log(pressures[i]));
  return std::exp(below + (above - below) * at);
}

double TroeRate::operator()(double temperature, double pressure) const {
  const double concentration = pressure / (gasConstant * temperature) * 1e-6;  // mol/cm3
  const double kInf = high(temperature);
  const double reduced = low(temperature) * concentration / kInf;
  double centre = (1 - alpha) * std::exp(-temperature / t3) + alpha * std::exp(-temperature / t1);
  if (t2) centre += std::exp(-*t2 / temperature);
  const double logCentre = std::log10(centre);
  const double c = -0.4 - 0.67 * logCentre;
  const double n = 0.75 - 1.27 * logCentre;
  const double x = std::log10(reduced) + c;
  const double f = x / (n - 0.14 * x);
  // Tends to low times concentration at small reduced pressure and to kInf at large, apart from
  // the broadening. At reduced = 1 and centre = 0.5, the broadening is about 0.51 and k about
  // 0.255 kInf.
  return kInf * reduced / (1 + reduced) * std::pow(10.0, logCentre / (1 + f * f));
}

double ChebyshevRate::operator()(double temperature, double pressure) const {
  // Linear in 1/T: tMin maps to -1 and tMax to 1. Nothing clamps values outside the range.
  const double t = (2 / temperature - 1 / tMin - 1 / tMax) / (1 / tMax - 1 / tMin);
  const double p =
      (2 * std::log10(pressure) - std::log10(pMin) - std::log10(pMax)) / (std::log10(pMax) - std::log10(pMin));
  if (coefficients.empty()) return std::nan("");
  const std::vector<double> inT = chebyshevAt(t, coefficients.size());
  const std::vector<double> inP = chebyshevAt(p, coefficients.front().size());
  double log10k = 0;
  for (std::size_t i = 0; i < inT.size(); ++i) {
    for (std::size_t j = 0; j < inP.size(); ++j) log10k += coefficients[i][j] * inT[i] * inP[j];
  }
  return std::pow(10.0, log10k);
}

}  // namespace vibcnt
