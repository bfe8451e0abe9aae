#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "library/models/rotor_levels.h"
#include "vibcnt/decimal.h"
#include "vibcnt/errors.h"
#include "vibcnt/thermo.h"

// The sums a partition function is made of, as each kind of oscillator
// takes them (its partitionSums, in its model's file): over levels one by
// one, in closed form for a harmonic ladder and a classical rotor.
namespace vibcnt::detail {

// A term adds less than this of the sum: the sum has converged.
inline constexpr double negligibleTerm = 1e-17;

// Sums over the levels e(0) = 0, e(1), ... that `level` gives, in two
// passes: q and the mean first, then the variance about the mean, which
// keeps its digits where the two moments are close. `level(v, e)` sets e
// and says whether level v exists; a ladder that goes on without end rises
// (its levels grow at least linearly), so a term below the negligible
// fraction of the sum, with its energy's weight, ends it.
template <class Level>
LevelSums sumLevels(double kT, const std::function<bool()>& cancelled, Level&& level) {
  // The caller's hook, every 2^20 terms.
  const auto ask = [&](std::int64_t v) {
    if (cancelled && (v & 0xFFFFF) == 0xFFFFF && cancelled()) throw Cancelled();
  };
  double q = 0;
  double weighted = 0;
  double energy = 0;
  for (std::int64_t v = 0; level(v, energy); ++v) {
    ask(v);
    const double term = std::exp(-energy / kT);
    q += term;
    weighted += term * energy;
    const double scaled = energy / kT;
    if (v > 0 && term * (1 + scaled) * (1 + scaled) < negligibleTerm * q) break;
  }
  const double mean = weighted / q;
  double spread = 0;
  for (std::int64_t v = 0; level(v, energy); ++v) {
    ask(v);
    const double term = std::exp(-energy / kT);
    spread += term * (energy - mean) * (energy - mean);
    const double scaled = energy / kT;
    if (v > 0 && term * (1 + scaled) * (1 + scaled) < negligibleTerm * q) break;
  }
  return {std::log(q), mean, spread / q};
}

// A harmonic ladder's sums in closed form, x = quantum / kT:
//   ln q = -ln(1 - e^-x),  mean = quantum / (e^x - 1),  variance = (quantum / (2 sinh(x/2)))^2,
// 1 - e^-x and e^x - 1 by expm1, so that they keep their digits where x is
// small (a soft mode, a hot gas), and no time however many levels count.
LevelSums harmonicSums(double quantum, double kT);

// The sums of `count` identical oscillators of sums `one`.
LevelSums copiesOfSums(LevelSums one, double count);

// A quantum rotor's levels are made up to 60 kT (cm-1), past which a term
// is below e^-60 of the ground level's however many states it has: that
// reach in units of 10^-18 cm-1.
Decimal::Units sumsReach(double kT);

// q, the mean and the variance of a rotor's levels, as sumLevels takes
// them, then q over sigma.
LevelSums sumsOfRotorLevels(const RotorLevels& levels, double sigma, double kT);

// A classical rotor's q = c (kT)^(r/2) / sigma in closed form, from the
// integral of its density (ln c (kT)^(r/2) = logQ, r = dimension): ln q,
// r/2 kT and r/2 (kT)^2.
LevelSums classicalSums(double logQ, double dimension, double sigma, double kT);

// How far a rotor's levels are made for its sums' work at kT: to 60 kT and
// a cell of 1 cm-1 past it, as the count makes them, in units of 10^-18
// cm-1.
Decimal::Units sumsWorkReach(double kT);

// The terms of making a rotor's `levels` and sorting them, n (log2 n + 1),
// or of a hindered rotor's solve (`work`), as whole terms: saturated at
// 2^128 - 1.
double rotorSumTerms(double levels);
double wholeTerms(double work);

// A rotor's constant in cm-1, as given or from its moment of inertia.
double wavenumbersOfConstant(Decimal given, const std::optional<Decimal>& inertia);

}  // namespace vibcnt::detail
