#pragma once

#include "vibcnt/api.h"

// Tunnelling through a reaction's barrier: Wigner's correction and the
// Eckart barrier's exact transmission, and the thermal averages a rate
// constant is multiplied by.
//
//   vibcnt::EckartBarrier barrier{20000, 0, 1000};  // cm-1
//   vibcnt::eckartKappa(barrier, 300);              // kappa(300 K), 3.3949
namespace vibcnt {

enum class Tunnelling { none, wigner, eckart };

// The name as the commands take it: "none", "wigner", "eckart".
VIBCNT_API const char* tunnellingName(Tunnelling tunnelling);

// Wigner's kappa(T) = 1 + (h c nu / k T)^2 / 24 for the imaginary
// frequency nu (cm-1, > 0) at the barrier's top.
//   (1000, 300 K) -> 1.9595...
VIBCNT_API double wignerKappa(double imaginaryFrequency, double temperature);

// An Eckart barrier, all in cm-1: its height above the reactants' ground
// level V1 = height, the reaction energy dE (products minus reactants), so
// that V2 = height - dE is its height from the products' side, and the
// magnitude of the imaginary frequency nu at its top, which sets its
// width. Both heights must be > 0.
//
// The potential V(x) = A y / (1 + y) + B y / (1 + y)^2, y = e^(x / L), with
// A = V1 - V2 and B = (sqrt V1 + sqrt V2)^2 has its top V1 and its
// curvature there m (2 pi c nu)^2 for L = (B^2 - A^2) / (hbar omega
// sqrt(8 m B^3)); its transmission at the energy E above the reactants,
// for E > max(0, dE), is Eckart's
//   P(E) = sinh(a) sinh(b) / (sinh^2((a + b) / 2) + cosh^2(d / 2))
//   a = pi C sqrt(E),  b = pi C sqrt(E - dE),  C = 4 sqrt(V1 V2) / (nu (sqrt V1 + sqrt V2))
//   d = pi sqrt(16 V1 V2 / nu^2 - 1)   (cos^2 of pi sqrt(1 - 16 V1 V2 / nu^2) / 2 where that is < 0)
// and 0 below. The half-angle form has no difference of large terms: it
// keeps its digits where P is 10^-300 and where the hyperbolic terms pass
// e^700, in logarithms.
struct EckartBarrier {
  double height = 0;
  double reactionEnergy = 0;
  double imaginaryFrequency = 0;
};

// ln P(E); -infinity at and below max(0, dE).
// requires height > 0, height - reactionEnergy > 0, imaginaryFrequency > 0, all finite
VIBCNT_API double eckartLogTransmission(const EckartBarrier& barrier, double energy);
VIBCNT_API double eckartTransmission(const EckartBarrier& barrier, double energy);
// 1 - P(E), from its own closed form, which keeps its digits where P is
// near 1: (sinh^2((a - b) / 2) + cosh^2(d / 2)) / (sinh^2((a + b) / 2) + cosh^2(d / 2)).
VIBCNT_API double eckartReflection(const EckartBarrier& barrier, double energy);

// A bound on the relative error of eckartTransmission(barrier, energy) as
// computed in doubles against the exact P of the same barrier: each of a,
// b and d is made in a few correctly rounded steps, so its absolute error is
// a few units in the last place of its size, and the exponential of their
// sum turns that into a relative error of P. 64 (a + b + |d| + 4) u is
// far past the operations' count.
VIBCNT_API double eckartTransmissionError(const EckartBarrier& barrier, double energy);

// The thermal average kappa(T) = e^(V1 / kT) / kT * Integral of P(E)
// e^(-E / kT) dE over E from max(0, dE) up, integrated to a relative
// accuracy of 10^-8 (adaptive Gauss-Kronrod, E = max(0, dE) + t^2, the
// integrand scaled by its largest value). Infinity where kappa passes the
// largest double.
// requires the barrier as eckartLogTransmission does, temperature > 0 and finite
VIBCNT_API double eckartKappa(const EckartBarrier& barrier, double temperature);

// k T in cm-1 per kelvin: k / (h c) = 0.69503480048612740... cm-1/K.
inline constexpr double wavenumbersPerKelvin = 1.380649e-23 / (6.62607015e-34 * 299792458.0 * 100);

}  // namespace vibcnt
