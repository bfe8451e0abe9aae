#include "vibcnt/rate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "library/numbers/big_unsigned.h"
#include "library/numbers/energy_units.h"
#include "library/uses/tunnelled_sum.h"

namespace vibcnt {
namespace {

using detail::BigUnsigned;
using Toward = BigUnsigned::Toward;

constexpr double notKnown = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// The speed of light in cm/s, exact.
constexpr Count lightInCentimetres = 29'979'245'800;

// A sum of states of `count` to cell i, 0 below cell 0; none past the
// column's exact range or where it has no finite value.
std::optional<Count> exactSumTo(const StateCount& count, Column column, std::int64_t i) {
  if (i < 0) return Count{0};
  return count.exact(column, static_cast<std::size_t>(i));
}

double sumTo(const StateCount& count, Column column, std::int64_t i) {
  return i < 0 ? 0.0 : count.value(column, static_cast<std::size_t>(i));
}

// A double one step past x's nearest rounding, toward 0 or up: at or past
// the exact value x rounded from. A difference of states below 0 is 0.
double stepDown(double x) { return x > 0 ? std::nextafter(x, 0.0) : 0.0; }
double stepUp(double x) { return std::nextafter(x, infinite); }

// A side of the bracket of `count` to cell i as a double past its true
// value: a real count's, already rounded outward, or an exact one's
// rounding stepped outward; none for the doubles past 2^128 - 1.
std::optional<double> sideTo(const StateCount& count, Column column, std::int64_t i) {
  if (i < 0) return 0.0;
  const auto j = static_cast<std::size_t>(i);
  if (count.real()) return count.value(column, j);
  if (!count.exact(column, j)) return std::nullopt;
  const double nearest = count.value(column, j);
  return column == Column::sumLow ? stepDown(nearest) : stepUp(nearest);
}

Count commonDivisor(Count a, Count b) {
  while (b != 0) a = std::exchange(b, a % b);
  return a;
}

// A positive decimal as the fraction numerator / denominator in lowest
// terms: the numbers a quotient takes are then as small as they can be.
struct Fraction {
  Count numerator;
  Count denominator;
};

Fraction fractionOf(Decimal number) {
  const auto units = static_cast<Count>(number.units());
  const auto one = static_cast<Count>(Decimal::unitsPerOne);
  const Count divisor = commonDivisor(units, one);
  return {units / divisor, one / divisor};
}

// a / (w divisor) for a count a, a width w and the count's symmetry divisor.
double over(Count a, const Fraction& w, Count divisor, Toward toward) {
  return BigUnsigned::quotient(BigUnsigned(a) * BigUnsigned(w.denominator),
                               BigUnsigned(w.numerator) * BigUnsigned(divisor), toward);
}

// The Eckart barrier of the options, refused where it has no such form.
EckartBarrier eckartBarrierOf(const RateOptions& options, const StateCount& transitionState) {
  if (options.tunnelling == Tunnelling::wigner) {
    throw Error(std::nullopt, "Wigner's correction is thermal, with no form in k(E)", "tunnelling");
  }
  if (transitionState.real()) {
    throw Error(std::nullopt,
                "Eckart tunnelling weighs the transition state's whole states: a classical rotor's count in doubles "
                "has none",
                "tunnelling");
  }
  if (!options.reactionEnergy) {
    throw Error(std::nullopt, "Eckart tunnelling needs the reaction energy (products minus reactants)",
                "reactionEnergy");
  }
  const EckartBarrier barrier{wavenumbersOf(options.barrier, options.barrierUnit),
                              wavenumbersOf(*options.reactionEnergy, options.reactionEnergyUnit),
                              detail::imaginaryFrequencyFor(options.imaginaryFrequency, options.tunnelling)};
  if (!(barrier.height > 0)) {
    throw Error(std::nullopt,
                "the barrier " + toString(options.barrier) +
                    " is not above the reactants: an Eckart barrier needs a height > 0 from both sides",
                "barrier");
  }
  if (!(barrier.height - barrier.reactionEnergy > 0)) {
    throw Error(std::nullopt,
                "the barrier " + toString(options.barrier) + " is not above the products (reaction energy " +
                    toString(*options.reactionEnergy) + "): an Eckart barrier needs a height > 0 from both sides",
                "reactionEnergy");
  }
  return barrier;
}

}  // namespace

namespace {

// Row j of a window of 2h + 1 cells: its density and bracket.
// Why the bounds hold. Let T(x) be the true states at or below x, and
// d the cell. Two facts of the bracket's counts:
// - G low(k) <= T(k d): a state counted at or below cell k with its
//   levels rounded up lies truly at or below k d, each level at or below
//   its cell;
// - T(x) <= G high(k) for x < (k + 1) d: a state truly below (k + 1) d
//   is counted at or below cell k with its levels rounded down.
// The window's true states are T(a) - T(b), a = (j + h + 1/2) d and
// b = (j - h - 1/2) d. Since (j + h) d <= a < (j + h + 1) d, G low(j + h)
// <= T(a) <= G high(j + h); since (j - h - 1) d <= b < (j - h) d,
// G low(j - h - 1) <= T(b) <= G high(j - h - 1). So
//   G low(j + h) - G high(j - h - 1) <= T(a) - T(b) <= G high(j + h) - G low(j - h - 1),
// and the quotients, rounded outward, keep it.
void fillRow(DensityWindow& window, const StateCount& count, std::size_t j, std::size_t h) {
  const std::size_t e = window.entry(j);
  const Decimal width = Decimal::fromUnits(static_cast<Decimal::Units>(2 * h + 1) * count.cell().units());
  const double widthInDouble = toDouble(width);
  const Fraction w = fractionOf(width);
  const Count divisor = count.symmetryDivisor();
  const auto top = static_cast<std::int64_t>(j + h);
  const auto below = static_cast<std::int64_t>(j) - static_cast<std::int64_t>(h) - 1;
  const auto sum = exactSumTo(count, Column::sum, top);
  const auto sumBelow = exactSumTo(count, Column::sum, below);
  window.density[e] = sum && sumBelow
                          ? over(*sum - *sumBelow, w, divisor, Toward::nearest)
                          : (sumTo(count, Column::sum, top) - sumTo(count, Column::sum, below)) / widthInDouble;
  if (count.real()) {
    // The same bounds in doubles, each step rounded outward.
    const std::optional<double> fewest = sideTo(count, Column::sumLow, top);
    const std::optional<double> mostBelow = sideTo(count, Column::sumHigh, below);
    if (fewest && mostBelow) window.low[e] = stepDown(stepDown(*fewest - *mostBelow) / stepUp(widthInDouble));
    const std::optional<double> most = sideTo(count, Column::sumHigh, top);
    const std::optional<double> fewestBelow = sideTo(count, Column::sumLow, below);
    if (!count.sumHighBounded()) {
      window.high[e] = infinite;
    } else if (most && fewestBelow) {
      window.high[e] = stepUp(stepUp(*most - *fewestBelow) / stepDown(widthInDouble));
    }
    return;
  }
  const auto lowTop = exactSumTo(count, Column::sumLow, top);
  const auto lowBelow = exactSumTo(count, Column::sumLow, below);
  const auto highTop = exactSumTo(count, Column::sumHigh, top);
  const auto highBelow = exactSumTo(count, Column::sumHigh, below);
  if (lowTop && highBelow) {
    window.low[e] = *lowTop > *highBelow ? over(*lowTop - *highBelow, w, divisor, Toward::down) : 0.0;
  } else if (lowTop && !count.sumHighBounded()) {
    window.low[e] = 0;  // less than the infinite, whatever it is
  }
  if (!count.sumHighBounded()) {
    window.high[e] = infinite;
  } else if (highTop && lowBelow) {
    window.high[e] = over(*highTop - *lowBelow, w, divisor, Toward::up);
  }
}

void checkWindow(const StateCount& count, Decimal width) {
  const Decimal::Units cell = count.cell().units();
  if (width.units() <= 0 || width.units() % cell != 0 || (width.units() / cell) % 2 == 0) {
    throw Error(
        std::nullopt,
        "the window " + toString(width) + " is not an odd whole number of cells of " + toString(count.cell()) + " cm-1",
        "window");
  }
}

DensityWindow emptyWindow(std::size_t cells, std::size_t step, bool rowsOnly) {
  DensityWindow window;
  window.rowStep = step;
  window.rowsOnly = rowsOnly && step > 1;
  const std::size_t entries = window.rowsOnly ? (cells + step - 1) / step : cells;
  window.density.assign(entries, notKnown);
  window.low.assign(entries, notKnown);
  window.high.assign(entries, notKnown);
  window.rowHalfCells.assign(entries, 0);
  return window;
}

}  // namespace

DensityWindow densityWindow(const StateCount& count, Decimal width, std::size_t rowStep, bool rowsOnly) {
  checkWindow(count, width);
  const std::size_t step = std::max<std::size_t>(rowStep, 1);
  const std::size_t cells = count.cells();
  DensityWindow window = emptyWindow(cells, step, rowsOnly);
  window.width = width;
  window.halfCells = static_cast<std::size_t>((width.units() / count.cell().units() - 1) / 2);
  std::fill(window.rowHalfCells.begin(), window.rowHalfCells.end(), window.halfCells);
  for (std::size_t j = 0; j + window.halfCells < cells; j += step) fillRow(window, count, j, window.halfCells);
  return window;
}

DensityWindow automaticDensityWindow(const StateCount& count, std::size_t rowStep, bool rowsOnly) {
  const std::size_t step = std::max<std::size_t>(rowStep, 1);
  const std::size_t cells = count.cells();
  DensityWindow window = emptyWindow(cells, step, rowsOnly);
  window.automatic = true;
  const Decimal::Units cell = count.cell().units();
  // The fewest half-cells at least 10 cm-1 wide, and at most a tenth of the
  // energy wide and no lower than cell 0: (2h + 1) d <= max(d, j d / 10), h <= j.
  const auto narrowest = static_cast<std::size_t>((defaultRateWindow(count.cell()).units() / cell - 1) / 2);
  window.halfCells = narrowest;
  window.width = Decimal::fromUnits(static_cast<Decimal::Units>(2 * narrowest + 1) * cell);
  const auto fewestStates = [&](std::size_t j, std::size_t h) {
    const double most = sumTo(count, Column::sumHigh, static_cast<std::int64_t>(j) - static_cast<std::int64_t>(h) - 1);
    return sumTo(count, Column::sumLow, static_cast<std::int64_t>(j + h)) - most;
  };
  for (std::size_t j = 0; j < cells; j += step) {
    const std::size_t widest = j >= 10 ? (j / 10 - 1) / 2 : 0;
    std::size_t h = std::min(narrowest, widest);
    // The smallest h from there whose window holds at least 100 states by
    // the low side of the bracket, searched among the windows below the
    // top; the widest allowed where none holds 100 (past the top where the
    // widest is).
    if (h < widest && (j + h >= cells || fewestStates(j, h) < 100)) {
      const std::size_t inside = std::min(widest, cells - 1 - j);
      if (j + h < cells && inside > h && fewestStates(j, inside) >= 100) {
        std::size_t low = h;  // too few
        std::size_t high = inside;
        while (high - low > 1) {
          const std::size_t middle = low + (high - low) / 2;
          if (fewestStates(j, middle) >= 100) {
            high = middle;
          } else {
            low = middle;
          }
        }
        h = high;
      } else {
        h = widest;
      }
    }
    window.rowHalfCells[window.entry(j)] = h;
    if (j + h < cells) fillRow(window, count, j, h);
  }
  return window;
}

Decimal defaultRateWindow(Decimal cell) {
  const Decimal::Units ten = 10 * Decimal::unitsPerOne;
  Decimal::Units cells = (ten + cell.units() - 1) / cell.units();
  if (cells % 2 == 0) ++cells;
  return Decimal::fromUnits(cells * cell.units());
}

namespace {

// k = L c W w / (G(j + h) - G(j - h - 1)), with L and w as fractions:
// their numerators and c times W over their denominators times the
// difference. The counts are whole before their symmetry numbers divide
// them: the reactant's divisor goes over, the transition state's under.
// In doubles, L c w to the nearest, and rounded down and up (c is exact).
struct RowFactors {
  BigUnsigned factor;
  BigUnsigned scale;
  double nearest = 0, down = 0, up = 0;
};

RowFactors rowFactorsOf(Decimal pathDegeneracy, Decimal window, Count reactantDivisor, Count tsDivisor) {
  const Fraction paths = fractionOf(pathDegeneracy);
  const Fraction width = fractionOf(window);
  RowFactors made;
  made.factor = BigUnsigned(paths.numerator) * BigUnsigned(lightInCentimetres) * BigUnsigned(width.numerator) *
                BigUnsigned(reactantDivisor);
  made.scale = BigUnsigned(paths.denominator) * BigUnsigned(width.denominator) * BigUnsigned(tsDivisor);
  const auto c = static_cast<double>(lightInCentimetres);
  made.nearest = toDouble(pathDegeneracy) * c * toDouble(window);
  made.down = stepDown(stepDown(stepDown(toDouble(pathDegeneracy)) * c) * stepDown(toDouble(window)));
  made.up = stepUp(stepUp(stepUp(toDouble(pathDegeneracy)) * c) * stepUp(toDouble(window)));
  return made;
}

// The factors of the rows of one window width, made again only where the
// width changes.
class RowFactorsByWidth {
 public:
  RowFactorsByWidth(const RateOptions& options, const StateCount& reactant, const StateCount& transitionState)
      : options_(options), reactant_(reactant), transitionState_(transitionState) {}

  const RowFactors& of(std::size_t half) {
    if (half != half_) {
      factors_ = rowFactorsOf(options_.paths,
                              Decimal::fromUnits(static_cast<Decimal::Units>(2 * half + 1) * reactant_.cell().units()),
                              reactant_.symmetryDivisor(), transitionState_.symmetryDivisor());
      half_ = half;
    }
    return factors_;
  }

 private:
  const RateOptions& options_;
  const StateCount& reactant_;
  const StateCount& transitionState_;
  RowFactors factors_;
  std::size_t half_ = static_cast<std::size_t>(-1);
};

// One row: its entry in the table, its cell, and the cells its window's
// sums are taken at, G(top) - G(below).
struct Row {
  std::size_t entry;
  std::int64_t at, top, below;
};

// The barrier's cell by each rounding; one past the last past every cell.
struct BarrierCells {
  std::int64_t nearest, up, down;
};

// The table's rows laid out, its window made and nothing yet computed.
RateConstants ratesLaidOut(const StateCount& reactant, const StateCount& transitionState, const RateOptions& options,
                           std::size_t step) {
  RateConstants rates;
  rates.density = options.window ? densityWindow(reactant, *options.window, step, options.rowsOnly)
                                 : automaticDensityWindow(reactant, step, options.rowsOnly);
  const std::size_t cells = reactant.cells();
  const std::size_t entries = rates.density.rowsOnly ? rates.density.rowHalfCells.size() : cells;
  rates.energy.resize(entries);
  rates.k.assign(entries, notKnown);
  rates.kLow.assign(entries, notKnown);
  rates.kHigh.assign(entries, notKnown);
  rates.exactW.assign(entries, std::nullopt);
  rates.wDivisor = transitionState.symmetryDivisor();
  rates.w.assign(entries, step == 1 ? 0.0 : notKnown);
  for (std::size_t j = 0; j < cells; j += rates.density.rowsOnly ? step : 1) {
    rates.energy[rates.entry(j)] = reactant.value(Column::energy, j);
  }
  return rates;
}

// The rows with Eckart tunnelling: W‡ the tunnelled sums, in doubles, each
// side's steps rounded outward.
void tunnelledRows(RateConstants& rates, const StateCount& reactant, const StateCount& transitionState,
                   const RateOptions& options, std::size_t step, RowFactorsByWidth& factors) {
  const std::size_t cells = reactant.cells();
  const EckartBarrier eckart = eckartBarrierOf(options, transitionState);
  const std::uint64_t work = detail::tunnelledWork(eckart, reactant.cell(), cells);
  if (work > options.maxWork) {
    throw Error(std::nullopt,
                "the tunnelled sums take " + std::to_string(work) + " multiply-adds, more than the " +
                    std::to_string(options.maxWork) + " allowed",
                "maxWork");
  }
  const detail::TunnelledSums sums = detail::tunnelledSums(transitionState, eckart);
  const auto tsDivisor = static_cast<double>(transitionState.symmetryDivisor());
  for (std::size_t j = 0; j < cells; j += step) {
    const std::size_t e = rates.entry(j);
    rates.w[e] = sums.sum[j] / tsDivisor;
    const std::size_t half = rates.density.rowHalfCells[e];
    if (j + half >= cells) continue;
    const RowFactors& row = factors.of(half);
    const auto at = static_cast<std::int64_t>(j);
    const std::int64_t top = at + static_cast<std::int64_t>(half);
    const std::int64_t below = at - static_cast<std::int64_t>(half) - 1;
    if (const double states = sumTo(reactant, Column::sum, top) - sumTo(reactant, Column::sum, below);
        states > 0 && !std::isnan(rates.w[e])) {
      rates.k[e] = row.nearest * rates.w[e] / states;
    }
    // The sides of W‡t over the window's, each step rounded outward.
    const double fewestW = stepDown(sums.low[j] / tsDivisor);
    const double mostW = stepUp(sums.high[j] / tsDivisor);
    const std::optional<double> most = sideTo(reactant, Column::sumHigh, top);
    const std::optional<double> fewestBelow = sideTo(reactant, Column::sumLow, below);
    const std::optional<double> fewest = sideTo(reactant, Column::sumLow, top);
    const std::optional<double> mostBelow = sideTo(reactant, Column::sumHigh, below);
    if (sums.low[j] == 0 || (!std::isnan(fewestW) && !reactant.sumHighBounded())) {
      rates.kLow[e] = 0;
    } else if (!std::isnan(fewestW) && most && fewestBelow && *most > *fewestBelow) {
      rates.kLow[e] = stepDown(stepDown(row.down * fewestW) / stepUp(*most - *fewestBelow));
    }
    if (sums.high[j] == 0) {
      rates.kHigh[e] = 0;
    } else if (!std::isnan(mostW) && fewest && mostBelow && stepDown(*fewest - *mostBelow) > 0) {
      rates.kHigh[e] = stepUp(stepUp(row.up * mostW) / stepDown(*fewest - *mostBelow));
    }
  }
}

// A row's bounds where a count is real: in doubles, each product and
// quotient rounded outward.
void boundsInDoubles(RateConstants& rates, const Row& r, const RowFactors& row, const StateCount& reactant,
                     const StateCount& transitionState, const BarrierCells& barrier) {
  const std::optional<double> fewestW = sideTo(transitionState, Column::sumLow, r.at - barrier.up);
  const std::optional<double> mostW = sideTo(transitionState, Column::sumHigh, r.at - barrier.down);
  const std::optional<double> most = sideTo(reactant, Column::sumHigh, r.top);
  const std::optional<double> fewestBelow = sideTo(reactant, Column::sumLow, r.below);
  const std::optional<double> fewest = sideTo(reactant, Column::sumLow, r.top);
  const std::optional<double> mostBelow = sideTo(reactant, Column::sumHigh, r.below);
  if (r.at < barrier.up || (fewestW && !reactant.sumHighBounded())) {
    rates.kLow[r.entry] = 0;
  } else if (fewestW && most && fewestBelow && *most > *fewestBelow) {
    rates.kLow[r.entry] = stepDown(stepDown(row.down * *fewestW) / stepUp(*most - *fewestBelow));
  }
  if (r.at < barrier.down) {
    rates.kHigh[r.entry] = 0;
  } else if (mostW && fewest && mostBelow && stepDown(*fewest - *mostBelow) > 0) {
    rates.kHigh[r.entry] = stepUp(stepUp(row.up * *mostW) / stepDown(*fewest - *mostBelow));
  }
}

// A row's bounds from exact counts: the exact quotients rounded outward.
void exactBounds(RateConstants& rates, const Row& r, const RowFactors& row, const StateCount& reactant,
                 const StateCount& transitionState, const BarrierCells& barrier) {
  const auto fewestW = exactSumTo(transitionState, Column::sumLow, r.at - barrier.up);
  const auto lowTop = exactSumTo(reactant, Column::sumLow, r.top);
  const auto lowBelow = exactSumTo(reactant, Column::sumLow, r.below);
  const auto highTop = exactSumTo(reactant, Column::sumHigh, r.top);
  const auto highBelow = exactSumTo(reactant, Column::sumHigh, r.below);
  if (r.at < barrier.up || (fewestW && !reactant.sumHighBounded())) {
    rates.kLow[r.entry] = 0;
  } else if (fewestW && highTop && lowBelow && *highTop != *lowBelow) {
    rates.kLow[r.entry] = BigUnsigned::quotient(row.factor * BigUnsigned(*fewestW),
                                                row.scale * BigUnsigned(*highTop - *lowBelow), Toward::down);
  }
  const auto mostW = exactSumTo(transitionState, Column::sumHigh, r.at - barrier.down);
  if (r.at < barrier.down) {
    rates.kHigh[r.entry] = 0;
  } else if (mostW && lowTop && highBelow && *lowTop > *highBelow) {
    rates.kHigh[r.entry] = BigUnsigned::quotient(row.factor * BigUnsigned(*mostW),
                                                 row.scale * BigUnsigned(*lowTop - *highBelow), Toward::up);
  }
}

// The rows of the counts as they are: W‡ the transition state's sum from
// the barrier's cell, k the exact quotient where the counts are exact.
void countedRows(RateConstants& rates, const StateCount& reactant, const StateCount& transitionState, std::size_t step,
                 const BarrierCells& barrier, RowFactorsByWidth& factors) {
  const std::size_t cells = reactant.cells();
  const bool inDoubles = reactant.real() || transitionState.real();
  for (std::size_t j = 0; j < cells; j += step) {
    const std::size_t e = rates.entry(j);
    const auto at = static_cast<std::int64_t>(j);
    rates.exactW[e] = exactSumTo(transitionState, Column::sum, at - barrier.nearest);
    rates.w[e] = sumTo(transitionState, Column::sum, at - barrier.nearest);
    const std::size_t half = rates.density.rowHalfCells[e];
    if (j + half >= cells) continue;
    const RowFactors& row = factors.of(half);
    const Row r{e, at, at + static_cast<std::int64_t>(half), at - static_cast<std::int64_t>(half) - 1};

    const auto sum = exactSumTo(reactant, Column::sum, r.top);
    const auto sumBelow = exactSumTo(reactant, Column::sum, r.below);
    // Below the barrier nothing reacts, whatever the density.
    if (at < barrier.nearest) {
      rates.k[e] = 0;
    } else if (sum && sumBelow && rates.exactW[e]) {
      if (*sum != *sumBelow) {
        rates.k[e] = BigUnsigned::quotient(row.factor * BigUnsigned(*rates.exactW[e]),
                                           row.scale * BigUnsigned(*sum - *sumBelow), Toward::nearest);
      }
    } else if (const double states = sumTo(reactant, Column::sum, r.top) - sumTo(reactant, Column::sum, r.below);
               states > 0) {
      rates.k[e] = row.nearest * rates.w[e] / states;
    }
    // The bounds: the fewest transition states over the most reactant
    // states of the window, and the most over the fewest.
    if (inDoubles) {
      boundsInDoubles(rates, r, row, reactant, transitionState, barrier);
    } else {
      exactBounds(rates, r, row, reactant, transitionState, barrier);
    }
  }
}

}  // namespace

RateConstants rrkm(const StateCount& reactant, const StateCount& transitionState, const RateOptions& options) {
  if (reactant.cell() != transitionState.cell() || reactant.cells() != transitionState.cells()) {
    throw Error(std::nullopt, "the reactant and the transition state are counted on different grids", "cell");
  }
  if (options.paths.units() <= 0) {
    throw Error(std::nullopt, "the reaction path degeneracy " + toString(options.paths) + " is not > 0", "paths");
  }
  if (options.barrier.units() < 0) {
    throw Error(std::nullopt, "the barrier " + toString(options.barrier) + " is below 0", "barrier");
  }
  if (options.tunnelling != Tunnelling::none) eckartBarrierOf(options, transitionState);
  const std::size_t step = std::max<std::size_t>(options.rowStep, 1);
  RateConstants rates = ratesLaidOut(reactant, transitionState, options, step);
  const detail::CellPosition barrier = detail::cellPositionOf(options.barrier, options.barrierUnit, reactant.cell());
  rates.barrierCell = detail::roundedCell(barrier, Rounding::nearest);
  // Past any cell, a barrier leaves every W 0: held as one past the last.
  const auto cellOf = [&](Rounding rounding) {
    const Count at = detail::roundedCell(barrier, rounding);
    return at >= reactant.cells() ? static_cast<std::int64_t>(reactant.cells()) : static_cast<std::int64_t>(at);
  };
  // The transition state's bounds hold by the same two facts: with E0 =
  // e0 d, j d - E0 lies at or above (j - ceil(e0)) d, so G‡low(j - ceil(e0))
  // <= T‡(j d - E0); and below (j - floor(e0) + 1) d, so T‡(j d - E0) <=
  // G‡high(j - floor(e0)). Over the window's bounds, rounded outward, they
  // bound the true k.
  //
  // k = L c W w / (G(j + h) - G(j - h - 1)), with L and w as fractions:
  // their numerators and c times W over their denominators times the difference.
  // With a real count the bounds are made in doubles, each product and
  // quotient rounded outward.
  RowFactorsByWidth factors(options, reactant, transitionState);
  if (options.tunnelling != Tunnelling::none) {
    tunnelledRows(rates, reactant, transitionState, options, step, factors);
  } else {
    countedRows(rates, reactant, transitionState, step,
                {cellOf(Rounding::nearest), cellOf(Rounding::up), cellOf(Rounding::down)}, factors);
  }
  return rates;
}

}  // namespace vibcnt
