#include "library/uses/tunnelled_sum.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

namespace vibcnt::detail {
namespace {

constexpr double notKnown = std::numeric_limits<double>::quiet_NaN();
constexpr double unitRoundoff = std::numeric_limits<double>::epsilon() / 2;
// Past the cell where 1 - P falls below this, P is taken as 1, and the
// bracket's low side gives up that much.
constexpr double nearOne = 0x1p-60;

// The cells m0 ... m1 - 1 where P(m d) is neither 0 nor taken as 1.
struct Span {
  std::size_t first = 0, end = 0;
};

Span spanOf(const EckartBarrier& barrier, double cell, std::size_t cells) {
  Span span;
  const double lowest = std::max(0.0, barrier.reactionEnergy);
  span.first = std::min(cells, static_cast<std::size_t>(std::floor(lowest / cell)) + 1);
  // 1 - P falls as the energy rises, past the top by a few imaginary frequencies.
  span.end = std::max(span.first, std::min(cells, static_cast<std::size_t>(std::ceil(barrier.height / cell))));
  while (span.end < cells && eckartReflection(barrier, static_cast<double>(span.end) * cell) >= nearOne) {
    span.end = std::min(cells, span.end + std::max<std::size_t>(1, span.end / 64));
  }
  return span;
}

}  // namespace

std::uint64_t tunnelledWork(const EckartBarrier& barrier, Decimal cell, std::size_t cells) {
  const Span span = spanOf(barrier, toDouble(cell), cells);
  return 3 * static_cast<std::uint64_t>(cells) * (span.end - span.first + 1);
}

TunnelledSums tunnelledSums(const StateCount& count, const EckartBarrier& barrier) {
  assert(!count.real());
  const double cell = toDouble(count.cell());
  const std::size_t cells = count.cells();
  const Span span = spanOf(barrier, cell, cells);
  // P on the span's cells, and the largest bound on its relative error.
  std::vector<double> p(span.end - span.first);
  double pError = 0;
  for (std::size_t m = span.first; m < span.end; ++m) {
    const double energy = static_cast<double>(m) * cell;
    p[m - span.first] = eckartTransmission(barrier, energy);
    pError = std::max(pError, eckartTransmissionError(barrier, energy));
  }
  // Every term is >= 0: a sum of n rounded products is within
  // gamma(n) = n u / (1 - n u) of the exact one, whatever the order; the
  // states' conversion to doubles adds u, P its own bound, and P taken as 1
  // past the span nearOne. The sides are widened by twice their sum.
  const auto n = static_cast<double>(span.end - span.first + 2);
  const double rho = n * unitRoundoff / (1 - n * unitRoundoff) + unitRoundoff + pError + nearOne;
  TunnelledSums sums;
  const Column columns[] = {Column::sum, Column::sumLow, Column::sumHigh};
  std::vector<double>* outputs[] = {&sums.sum, &sums.low, &sums.high};
  for (int c = 0; c < 3; ++c) {
    const Column column = columns[c];
    std::vector<double>& out = *outputs[c];
    out.assign(cells, notKnown);
    // The states of each cell, N(k) = G(k) - G(k - 1), exact where G is.
    const std::size_t exact = std::min(cells, count.exactCells(column));
    std::vector<double> states(exact);
    Count before = 0;
    for (std::size_t k = 0; k < exact; ++k) {
      const Count sum = *count.exact(column, k);
      states[k] = static_cast<double>(sum - before);
      before = sum;
    }
    for (std::size_t j = 0; j < cells; ++j) {
      // The cells k = j - m for m in the span, and below them G(j - end) whole.
      if (j >= span.first + exact) break;
      double total = j >= span.end ? static_cast<double>(*count.exact(column, j - span.end)) : 0.0;
      const std::size_t mostM = std::min(j, span.end - 1);
      // Four partial sums, so that the loop runs on vectors.
      double partial[4] = {0, 0, 0, 0};
      std::size_t m = span.first;
      for (; m + 3 <= mostM; m += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
          partial[lane] += states[j - m - lane] * p[m + lane - span.first];
        }
      }
      for (; m <= mostM && m >= span.first; ++m) partial[0] += states[j - m] * p[m - span.first];
      total += (partial[0] + partial[1]) + (partial[2] + partial[3]);
      if (column == Column::sum) {
        out[j] = total;
      } else if (column == Column::sumLow) {
        out[j] = std::max(0.0, std::nextafter(total * (1 - 2 * rho), 0.0));
      } else {
        out[j] = std::nextafter(total * (1 + 2 * rho), std::numeric_limits<double>::infinity());
      }
    }
  }
  return sums;
}

double imaginaryFrequencyFor(const std::optional<Decimal>& frequency, Tunnelling tunnelling) {
  if (!frequency) {
    throw Error(
        std::nullopt,
        std::string(tunnellingName(tunnelling)) + " tunnelling needs the transition state's imaginary frequency",
        "imaginaryFrequency");
  }
  if (frequency->units() <= 0) {
    throw Error(std::nullopt,
                "the imaginary frequency " + toString(*frequency) + " is not > 0 (give its magnitude, in cm-1)",
                "imaginaryFrequency");
  }
  return toDouble(*frequency);
}

}  // namespace vibcnt::detail
