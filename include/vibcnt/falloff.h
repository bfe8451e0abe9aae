#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vibcnt/api.h"

// Pressure-dependent rate constants k(T, P) in the forms mechanisms take,
// each evaluated and fitted to a table of k over temperatures and
// pressures. A is in Chemkin's units (mol, cm, s), Ea in J/mol, T in K, P
// in Pa; a third body's concentration is [M] = P / (R T) in mol/cm3.
//
//   PLOG: at each of its pressures a modified Arrhenius form; between
//     two, ln k linear in ln P; outside them, the nearest one's.
//   Troe: k = k_inf (Pr / (1 + Pr)) F, Pr = k0 [M] / k_inf,
//     log10 F = log10 Fcent / (1 + ((log10 Pr + c) / (n - 0.14 (log10 Pr + c)))^2),
//     c = -0.4 - 0.67 log10 Fcent, n = 0.75 - 1.27 log10 Fcent,
//     Fcent = (1 - alpha) e^(-T / T3) + alpha e^(-T / T1) + e^(-T2 / T) (the last only with T2).
//   Chebyshev: log10 k = sum over t < NT, p < NP of a_tp phi_t(T~) phi_p(P~),
//     phi the Chebyshev polynomials of the first kind,
//     T~ = (2 / T - 1 / Tmin - 1 / Tmax) / (1 / Tmax - 1 / Tmin),
//     P~ = (2 log10 P - log10 Pmin - log10 Pmax) / (log10 Pmax - log10 Pmin).
//
//   const double t[] = {500, 1000, 1500}, p[] = {1e3, 1e5};
//   const double k[] = {...};  // k[t * 2 + p]
//   const vibcnt::ChebyshevFit fit = vibcnt::fitChebyshev(t, p, k, 3, 2);
//   fit.rate(750, 1e4);
namespace vibcnt {

// k = A T^n e^(-Ea / R T).
struct ArrheniusRate {
  double a = 0;
  double n = 0;
  double activationEnergy = 0;  // J/mol
  VIBCNT_API double operator()(double temperature) const;
};

struct PlogRate {
  std::vector<double> pressures;     // Pa, increasing
  std::vector<ArrheniusRate> rates;  // one a pressure
  VIBCNT_API double operator()(double temperature, double pressure) const;
};

struct TroeRate {
  ArrheniusRate high;  // k_inf
  ArrheniusRate low;   // k0, per concentration of M
  double alpha = 0;
  double t3 = 0;  // K
  double t1 = 0;  // K
  std::optional<double> t2;
  VIBCNT_API double operator()(double temperature, double pressure) const;
};

struct ChebyshevRate {
  std::vector<std::vector<double>> coefficients;  // [t][p]
  double tMin = 0, tMax = 0;                      // K
  double pMin = 0, pMax = 0;                      // Pa
  VIBCNT_API double operator()(double temperature, double pressure) const;
};

// Each fit with its largest deviation: max |k fitted / k - 1| over the
// conditions, in percent. The table k holds k(T_i, P_j) at i * pressures + j.
struct PlogFit {
  PlogRate rate;
  double largestDeviation = 0;
};
struct TroeFit {
  TroeRate rate;
  double largestDeviation = 0;
};
struct ChebyshevFit {
  ChebyshevRate rate;
  double largestDeviation = 0;
};

// Each throws Error (field "fit") for a table it cannot fit: a k not
// finite and > 0, a temperature or pressure not finite and > 0, or fewer
// conditions than the form has parameters (PLOG three temperatures,
// Chebyshev NT temperatures and NP pressures, Troe three of each).
// PLOG fits the modified Arrhenius form at each pressure; Chebyshev by
// least squares on log10 k; Troe by Levenberg and Marquardt's damped
// least squares on ln k, from k_inf and k0 fitted at the highest and
// lowest pressures, alpha kept in (0, 1) and T3 and T1 in (1, 10^6) K.
VIBCNT_API PlogFit fitPlog(std::span<const double> temperatures, std::span<const double> pressures,
                           std::span<const double> k);
VIBCNT_API ChebyshevFit fitChebyshev(std::span<const double> temperatures, std::span<const double> pressures,
                                     std::span<const double> k, int temperatureDegrees, int pressureDegrees);
VIBCNT_API TroeFit fitTroe(std::span<const double> temperatures, std::span<const double> pressures,
                           std::span<const double> k);

}  // namespace vibcnt
