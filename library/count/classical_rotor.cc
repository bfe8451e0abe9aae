#include "library/count/classical_rotor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "kernel/scaled_add.h"
#include "kernel/vector_unit.h"
#include "library/models/cell_ladder.h"
#include "library/models/every_model.h"
#include "library/numbers/cancel_check.h"

// How the bracket stays rigorous in doubles.
//
// Every value here is >= 0, and every operation is one of +, *, / and sqrt,
// each correctly rounded to the nearest: its result is x (1 + t) with
// |t| <= u = 2^-53, while it stays in the normal range. Then:
//  - a sum of n products of non-negative numbers, however ordered or fused,
//    is within gamma(n) = n u / (1 - n u) of the exact sum of those
//    products, relatively (the classic bound on a dot product, whose
//    |x|.|y| is x.y itself when nothing is negative);
//  - a product of values each within a relative a and b of theirs is within
//    a + b + a b of it, and so is a sum of such non-negative values within
//    the larger bound.
// So each stage multiplies a relative bound, rho, that holds for every cell
// at once, and every computed sum S lies within [(1 - rho) s, (1 + rho) s]
// of the exact sum s of the discretised count. G low is then S (1 - 4 rho)
// stepped one double down, G high S (1 + 4 rho) stepped one up: for rho >=
// 4u and rho <= 1/2 the first is at most S / (1 + rho) <= s and the second
// at least S / (1 - rho) >= s, whatever the rounding of those two products
// (a nearest rounding is less than one step from its exact value).
//
// The normal range is kept by refusal: a convolution whose smallest
// non-zero term could fall below 2^-1000, or whose values pass the largest
// double, is refused, so no result is subnormal and none infinite.
//
// The discretised sums are the bracket's: under `up` every state sits at or
// above its true energy (a classical cell's mass ((j - 1) d, j d] at j d, a
// quantum level rounded up from the top of its bound), so no sum to a cell
// counts more than the true sum to its energy; under `down` every state
// sits at or below it, and no sum counts less.
namespace vibcnt::detail {
namespace {

// (1 + a)(1 + b) - 1, rounded up past its own three roundings.
double grown(double a, double b) { return (a + b + a * b) * (1 + 4 * unitRoundoff); }

// gamma(n) = n u / (1 - n u), rounded up.
double gamma(std::size_t n) {
  const double nu = static_cast<double>(n) * unitRoundoff;
  return nu / (1 - nu) * (1 + 4 * unitRoundoff);
}

// x1^(r/2) - x0^(r/2) for x1 > x0 >= 0 held exactly (whole numbers or
// halves), x1 - x0 a power of two, so that no difference of roundings is
// taken: within 10 u of itself.
double powerDifference(int dimension, double x1, double x0) {
  switch (dimension) {
    case 1: return (x1 - x0) / (std::sqrt(x1) + std::sqrt(x0));
    case 2: return x1 - x0;
    default: return (x1 - x0) * (x1 * x1 + x1 * x0 + x0 * x0) / (x1 * std::sqrt(x1) + x0 * std::sqrt(x0));
  }
}

// The smallest value above 0, or 0 where there is none.
double smallestPositive(std::span<const double> values) {
  double smallest = 0;
  for (const double value : values) {
    if (value > 0 && (smallest == 0 || value < smallest)) smallest = value;
  }
  return smallest;
}

[[noreturn]] void refuseRange() {
  throw Error(std::nullopt, "the count with classical rotors leaves the range of doubles on this grid");
}

// states * masses in place. A 2D rotor's masses are one value from cell 1
// on, so its convolution is a running sum.
void convolve(std::vector<double>& states, const std::vector<double>& masses, int dimension, CancelCheck& asker) {
  const std::size_t size = states.size();
  const double smallestTerm = smallestPositive(states) * smallestPositive(masses);
  if (smallestTerm != 0 && !(smallestTerm >= 0x1p-1000)) refuseRange();
  if (dimension == 2) {
    const double first = masses[0];
    const double rest = size > 1 ? masses[1] : 0;
    double below = 0;
    for (std::size_t k = 0; k < size; ++k) {
      const double here = states[k];
      states[k] = here * first + rest * below;
      below += here;
    }
    asker.after(size);
  } else {
    std::vector<double> out(size, 0.0);
    const kernel::VectorWidth width = kernel::processorVectorWidth();
    for (std::size_t i = 0; i < size; ++i) {
      const double q = states[i];
      if (q == 0) continue;
      kernel::scaledAdd(out.data() + i, masses.data(), q, size - i, width);
      asker.after(size - i);
    }
    states = std::move(out);
  }
  if (!std::all_of(states.begin(), states.end(),
                   [](double value) { return value <= std::numeric_limits<double>::max(); }))
    refuseRange();
}

}  // namespace

std::vector<ClassicalDensity> classicalDensitiesOf(std::span<const Oscillator> molecule, Decimal cell) {
  std::vector<ClassicalDensity> densities;
  for (const Oscillator& oscillator : molecule) {
    if (!isClassical(oscillator)) continue;
    const ClassicalDensity density =
        std::visit([&](const auto& kind) { return classicalDensity(kind, cell); }, oscillator);
    if (!std::isfinite(density.coefficient) || density.coefficient <= 0) refuseRange();
    densities.push_back(density);
  }
  return densities;
}

double massError(const ClassicalDensity& density) { return grown(density.error, 32 * unitRoundoff); }

std::vector<double> cellMasses(const ClassicalDensity& density, std::size_t size, Rounding rounding) {
  std::vector<double> masses(size);
  const int r = density.dimension;
  for (std::size_t j = 0; j < size; ++j) {
    const auto x = static_cast<double>(j);
    double difference = 0;
    switch (rounding) {
      case Rounding::down: difference = powerDifference(r, x + 1, x); break;
      case Rounding::up: difference = j == 0 ? 0 : powerDifference(r, x, x - 1); break;
      case Rounding::nearest: difference = powerDifference(r, x + 0.5, j == 0 ? 0 : x - 0.5); break;
    }
    masses[j] = density.coefficient * difference;
  }
  return masses;
}

CellCount realCount(const CellCount& quantum, std::span<const ClassicalDensity> rotors, std::size_t size,
                    Rounding rounding, Count divisor, Outward side, const std::function<bool()>& cancelled) {
  if (static_cast<double>(size) * unitRoundoff > 1e-3) refuseRange();
  std::vector<double> states(size);
  for (std::size_t j = 0; j < size; ++j) {
    states[j] = j < quantum.exactStatesCells ? static_cast<double>(quantum.exactStatesAt(j)) : quantum.roughStatesAt(j);
  }
  double rho = unitRoundoff;
  CancelCheck asker(cancelled);
  for (const ClassicalDensity& rotor : rotors) {
    convolve(states, cellMasses(rotor, size, rounding), rotor.dimension, asker);
    rho = grown(grown(rho, massError(rotor)), gamma(size + 3));
  }
  if (divisor != 1) {
    const auto by = static_cast<double>(divisor);
    for (double& value : states) value /= by;
    rho = grown(rho, 3 * unitRoundoff);
  }
  CellCount count;
  count.upper = CellBuffer<std::uint64_t>(size);
  count.roughSums.resize(size);
  double sum = 0;
  for (std::size_t j = 0; j < size; ++j) {
    count.setRoughStates(j, states[j]);
    sum += states[j];
    count.roughSums[j] = sum;
  }
  if (side == Outward::none) return count;
  rho = std::max(grown(rho, gamma(size + 1)), 4 * unitRoundoff);
  if (!(rho <= 1.0 / 8)) refuseRange();
  const double factor = side == Outward::down ? 1 - 4 * rho : 1 + 4 * rho;
  const double toward = side == Outward::down ? 0 : std::numeric_limits<double>::infinity();
  for (double& value : count.roughSums) {
    if (value != 0) value = std::max(0.0, std::nextafter(value * factor, toward));
  }
  return count;
}

Count classicalWork(std::span<const ClassicalDensity> rotors, std::size_t size) {
  Count work = 0;
  for (const ClassicalDensity& rotor : rotors) {
    work += rotor.dimension == 2 ? Count{size} : Count{size} * (Count{size} + 1) / 2;
  }
  return work;
}

}  // namespace vibcnt::detail
