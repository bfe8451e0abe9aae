#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vibcnt/state_count.h"
#include "vibcnt/tunnelling.h"

// A transition state's sum of states with its reaction coordinate through
// an Eckart barrier: each state s weighted by the transmission at the
// energy left for the coordinate,
//   W‡t(E_j) = sum over s of P(E_j - e_s) = sum over k of N‡(k) P((j - k) d),
// P's energy measured from the reactants' ground level, so that the sum
// reaches below the barrier.
namespace vibcnt::detail {

struct TunnelledSums {
  // Per cell j, before the count's symmetry divisor: W‡t from the nearest
  // count, and the bracket's sides from G low and G high, each rounded
  // outward; NaN where a count it needs is past its exact range.
  std::vector<double> sum, low, high;
};

// The magnitude of the transition state's imaginary frequency (cm-1) that
// `tunnelling` takes for its reaction coordinate: Error (field
// "imaginaryFrequency") where none is given or it is not > 0.
double imaginaryFrequencyFor(const std::optional<Decimal>& frequency, Tunnelling tunnelling);

// The cells' multiply-adds the sums take: three sums of `cells` rows, each
// over the cells where P is neither 0 nor within 2^-60 of 1.
std::uint64_t tunnelledWork(const EckartBarrier& barrier, Decimal cell, std::size_t cells);

// requires a count of whole states (!count.real()) and the barrier as
// eckartLogTransmission takes it
TunnelledSums tunnelledSums(const StateCount& count, const EckartBarrier& barrier);

}  // namespace vibcnt::detail
