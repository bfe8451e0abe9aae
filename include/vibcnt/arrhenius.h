#pragma once

#include <span>

#include "vibcnt/api.h"

// Arrhenius forms fitted to rate constants, as mechanisms take them:
//   k(T) = A e^(-Ea / R T)          (arrhenius)
//   k(T) = A T^n e^(-Ea / R T)      (modified; T in K)
// by unweighted least squares on ln k: every temperature given counts the
// same, so a k ten times another weighs no more.
//
//   const double t[] = {300, 400, 500}, k[] = {1.2e3, 4.5e5, 1.1e7};
//   const vibcnt::ArrheniusFit fit = vibcnt::fitArrhenius(t, k, true);
//   fit.a * std::pow(500, fit.n) * std::exp(-fit.activationEnergy / (8.314462618 * 500));
namespace vibcnt {

struct ArrheniusFit {
  double a = 0;                 // in k's own units
  double n = 0;                 // 0 for the plain form
  double activationEnergy = 0;  // J/mol
  // max |k fitted / k - 1| over the temperatures, in percent
  double largestDeviation = 0;
};

// R = N_A k, exact with the defined constants: 8.31446261815324 J/(mol K).
inline constexpr double gasConstant = 6.02214076e23 * 1.380649e-23;

// Throws Error (field "fit") for fewer temperatures than the form has
// parameters (2 or 3), temperatures that cannot tell them apart (all
// alike), a temperature not finite and > 0, or a k not finite and > 0.
VIBCNT_API ArrheniusFit fitArrhenius(std::span<const double> temperatures, std::span<const double> k, bool modified);

}  // namespace vibcnt
