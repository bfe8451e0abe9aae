/*
 * Turns a network of wells, barriers and products into rate constants between the wells and to the
 * products at given temperatures and pressures. Construction does the counting once: it fixes the
 * energy zero, the cells and the work limits, then keeps a table of states for each well and of
 * sums of states for each barrier. Each solve only reads those tables: it lumps cells into grains,
 * builds a symmetric matrix of collisions and reactions, and reads the rates from the eigenvalues
 * nearest 0 and their vectors. Because nothing shared is written, several conditions can be solved
 * at once on different threads. Results that cannot be trusted numerically come back as a failure
 * text in the solution, while bad input is thrown as an Error.
 */
#include "vibcnt/master_equation.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <Eigen/Eigenvalues>

#include "library/count/memory_budget.h"
#include "library/uses/double_double.h"
#include "library/uses/inverse_iteration.h"
#include "library/uses/tunnelled_sum.h"
#include "vibcnt/state_count.h"
#include "vibcnt/thermo.h"

namespace vibcnt {
namespace {

using detail::toDoubleDouble;
using detail::tridiagonalEigenvector;
using detail::Vector;
using Matrix = Eigen::Matrix<dd_real, Eigen::Dynamic, Eigen::Dynamic>;

// The defined SI values, and the atomic mass constant of CODATA 2018.
constexpr double boltzmann = 1.380649e-23;
constexpr double atomicMass = 1.66053906660e-27;  // kg
constexpr double lightSpeed = 29979245800.0;      // cm/s

// h c / k in cm K, to double-double.
const dd_real& radiationConstant() {
  // The two constants that a double cannot hold are read from decimal strings, so that they are
  // not first rounded to 53 bits; the speed of light is a whole number and exact as it is. The
  // static is made once, at first use, and that is thread-safe in C++.
  static const dd_real constant = dd_real("6.62607015e-34") * dd_real(lightSpeed) / dd_real("1.380649e-23");
  return constant;
}

// The least grain of the default, and its most grains below the ceiling.
constexpr double leastDefaultGrain = 10;
constexpr std::size_t mostDefaultGrains = 1000;
constexpr double ceilingAboveHighest = 20;  // kT
// The least ratio, in size, of the first collisional eigenvalue to the last significant one.
constexpr double significantGap = 10;
// Relative to a well's total loss rate, not an absolute rate.
constexpr double populationTolerance = 1e-9;

// A count's cells from its ground level, divided by its symmetry divisor:
// each cell's states (a well's) or the sum of states to it (a transition
// state's), exact to 106 bits while the count is exact.
std::vector<dd_real> cellsOf(const StateCount& count, Column column) {
  std::vector<dd_real> cells(count.cells());
  const dd_real divisor = toDoubleDouble(count.symmetryDivisor());
  for (std::size_t j = 0; j < cells.size(); ++j) {
    // The exact integer is taken where the count still has one; otherwise the cell falls back on
    // the count's rounded value, with no more than a double's precision. The divisor is applied
    // only to the exact integer here.
    const std::optional<Count> exact = count.exact(column, j);
    cells[j] = exact ? toDoubleDouble(*exact) / divisor : dd_real(count.value(column, j));
  }
  return cells;
}

// The shortest decimal that reads back to the double, for messages.
std::string shortest(double value) {
  // 32 characters are enough, since the shortest form of a double takes at most 24. to_chars
  // writes no terminating null, so the string is built from the two ends.
  char digits[32];
  return {digits, std::to_chars(digits, digits + sizeof digits, value).ptr};
}

// The most cells a count of the network may reach: far past any ceiling a
// master equation has (10^8 cm-1 at 1 cm-1), short of what a size holds.
constexpr double mostCells = 1e12;

// ln(sum of e^x) without overflow.
dd_real logSum(const std::vector<dd_real>& logs) {
  // The largest term is taken out first, so that each exponent is at most 0 and the sum lies
  // between 1 and the number of terms: for 1000 and 1000 it gives 1000 + ln 2, where e^1000 itself
  // would overflow a double. The list must not be empty.
  dd_real most = logs.front();
  for (const dd_real& x : logs) most = std::max(most, x);
  dd_real sum(0.0);
  for (const dd_real& x : logs) sum += exp(x - most);
  return most + log(sum);
}

dd_real& entry(Matrix& s, std::size_t i, std::size_t j) {
  return s(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j));
}

}  // namespace

// The constructor fills these fields through layOut and the counting methods; after that the
// solves only read them. Energies are in cm-1, and offsets and table positions are in whole cells.
struct MasterEquation::Impl {
  Network network;
  MasterEquationOptions options;
  double cell = 1;             // cm-1
  std::size_t fixedGrain = 0;  // cells; 0 for the default
  double zero = 0;             // the lowest well's ground level, cm-1
  double highest = 0;          // the highest ground level, cm-1
  // The largest grain times grains over the temperatures given to the constructor. It is the end
  // of every table, measured from the zero, and so the limit on what solve may read.
  std::size_t countedCells = 0;
  std::vector<std::size_t> wellOffset, barrierOffset;  // cells above the zero
  // Entry j belongs to the cell j above that well's or barrier's own offset, so readers subtract
  // the offset from a cell number counted from the zero.
  std::vector<std::vector<dd_real>> wellStates, barrierSums;

  // The ceiling at T, cm-1 from the network's zero.
  double ceiling(double temperature) const {
    if (network.ceiling) return *network.ceiling;
    // The radiation constant turns kelvin into cm-1: at 300 K kT is about 208.5 cm-1, which puts
    // the default ceiling some 4170 cm-1 above the highest level.
    return highest + ceilingAboveHighest * temperature / to_double(radiationConstant());
  }

  // The grain in cells and how many grains reach the ceiling.
  std::pair<std::size_t, std::size_t> layout(double temperature) const {
    // The 1 counts the cell at the zero itself. The conversion to an integer needs a finite,
    // moderate ceiling, which layOut checks before it calls this.
    const std::size_t cells = static_cast<std::size_t>(std::floor((ceiling(temperature) - zero) / cell)) + 1;
    std::size_t grain = fixedGrain;
    if (grain == 0) {
      // The default is the larger of 10 cm-1 and whatever keeps the grains to 1000. With cells of
      // 1 cm-1 and 25,001 of them, the second bound gives 26 cells to a grain. The 1e-9 stops a
      // quotient a rounding above a whole number from gaining a cell.
      grain = std::max(static_cast<std::size_t>(std::ceil(leastDefaultGrain / cell - 1e-9)),
                       (cells + mostDefaultGrains - 1) / mostDefaultGrains);
    }
    // Rounded up, so the last grain may run past the ceiling but is always whole: 25,001 cells in
    // grains of 26 make 962 grains, or 25,012 cells.
    return {grain, (cells + grain - 1) / grain};
  }

  // Rounds to the nearest cell, so a level moves by at most half a cell. The energy must not be
  // below the zero, because the result is unsigned.
  std::size_t offsetOf(double energy) const { return static_cast<std::size_t>(std::llround((energy - zero) / cell)); }

  // One condition: its grain in cells, its grains to the ceiling, 1 / kT
  // in cm and the cell.
  struct Condition {
    double temperature, pressure;
    std::size_t grain, grains;
    dd_real beta, cellWidth;
    // A grain's energy, its cells' middle.
    dd_real grainEnergy(std::size_t g) const {
      // Measured from the network's zero and not from a well's ground level, so that Boltzmann
      // weights compare between wells. With grains of 10 cells, grain 3 covers cells 30 to 39 and
      // its energy is 34.5 cells.
      return cellWidth * (static_cast<double>(g * grain) + static_cast<double>(grain - 1) / 2);
    }
  };
  // Each well's grains with states in them, their states and ln of their
  // Boltzmann weights, and their place in the matrix.
  struct Grains {
    std::vector<std::size_t> grain;  // the grains with states
    std::vector<dd_real> states, logWeight;
    std::vector<std::size_t> index;  // into the matrix, per grain of `grain`
    // Lets addReactions go from a grain number to a position without a search; -1 must be tested
    // for before the value is used as an index.
    std::vector<std::ptrdiff_t> at;  // per grain number: the position in `grain`, or -1
  };
  // A grain's loss to a product, k in 1/s, at its place in the matrix.
  struct ProductFlux {
    std::size_t index, product;
    dd_real k;
  };

  // The checks of the options and the network, its zero and highest
  // level, the cells the counts take, and the work and memory of the
  // largest solve, made before any count.
  void layOut(std::span<const double> temperatures);
  // The count of a well or barrier from `offset` cells above the zero to the
  // top of the counted cells; a refusal named by its file ("well" or
  // "barrier" the field).
  StateCount countOf(const Molecule& molecule, std::size_t offset, const std::string& what,
                     const std::string& file) const;
  // A barrier's Eckart-tunnelled sums, from its FROM well's ground level.
  void countTunnelledBarrier(const NetworkBarrier& barrier, double end);
  MasterEquationSolution solve(double temperature, double pressure) const;
  // The wells' grains; n the matrix's rows in all.
  std::vector<Grains> grainsOf(const Condition& condition, std::size_t& n) const;
  // Collisions into the symmetrised matrix, S = B^-1/2 M B^1/2.
  void addCollisions(Matrix& s, const Condition& condition, const std::vector<Grains>& byWell) const;
  // The barriers' fluxes into it, and each product's flux by grain.
  std::vector<ProductFlux> addReactions(Matrix& s, const Condition& condition, const std::vector<Grains>& byWell) const;
  // The chemically significant eigenvalues and the rates among the wells
  // and to the products from their eigenvectors; false with the
  // solution's failure said where they are not separated.
  bool significantRates(const Matrix& s, const std::vector<Grains>& byWell, const std::vector<ProductFlux>& productFlux,
                        MasterEquationSolution& solution, Matrix& among, Matrix& toProducts) const;
  // k from each well to each other end, its checks said as the failure.
  void rateConstants(const Matrix& among, const Matrix& toProducts, MasterEquationSolution& solution) const;
};

// The order matters: the cell comes before the grain, both before layout, and the zero and highest
// level before the ceiling. The conditions are written as negated comparisons where a NaN must be
// refused too.
void MasterEquation::Impl::layOut(std::span<const double> temperatures) {
  cell = toDouble(options.cell);
  if (!(cell > 0)) throw Error(std::nullopt, "the cell is not above 0", "cell");
  if (temperatures.empty()) throw Error(std::nullopt, "no temperature is given", "temperature");
  for (const double t : temperatures) {
    if (!(t > 0) || !std::isfinite(t)) throw Error(std::nullopt, "a temperature is not above 0", "temperature");
  }
  // A grain in the options takes precedence over the network's own.
  const std::optional<double> givenGrain = options.grain ? options.grain : network.grain;
  if (givenGrain) {
    const double cells = *givenGrain / cell;
    const double whole = std::round(cells);
    // The tolerance is for decimal fractions that a double cannot hold: 0.3 / 0.1 gives
    // 2.9999999999999996, which is accepted as 3 cells. A grain under half a cell rounds to 0 and
    // is refused, which matters since 0 in fixedGrain means the default.
    if (whole < 1 || std::abs(cells - whole) > 1e-9 * whole) {
      throw Error(std::nullopt,
                  "the grain " + shortest(*givenGrain) + " cm-1 is not a whole number of cells of " +
                      toString(options.cell) + " cm-1",
                  "grain");
    }
    fixedGrain = static_cast<std::size_t>(whole);
  }
  // The network must have at least one well. The zero is taken from wells only, while the highest
  // level also takes in products and barriers.
  zero = network.wells.front().energy;
  highest = zero;
  for (const NetworkWell& well : network.wells) {
    zero = std::min(zero, well.energy);
    highest = std::max(highest, well.energy);
  }
  for (const NetworkProduct& product : network.products) highest = std::max(highest, product.energy);
  for (const NetworkBarrier& barrier : network.barriers) highest = std::max(highest, barrier.energy);
  // Only a given ceiling can fail here; the default one is built upwards from the highest level.
  if (network.ceiling && *network.ceiling <= highest) {
    throw Error(std::nullopt, "the ceiling is not above the network's highest ground level", "ceiling");
  }

  // Every condition's matrix is at most wells times its grains: the
  // largest solve, and the counts' cells, are checked before any count is
  // made.
  std::size_t mostGrains = 0;
  for (const double t : temperatures) {
    // Tested before layout, which converts this same quotient to an integer; a value out of range
    // would make that conversion undefined. The negation refuses a NaN as well.
    if (!((ceiling(t) - zero) / cell < mostCells)) {
      throw Error(std::nullopt,
                  "the ceiling " + shortest(ceiling(t)) + " cm-1 at " + shortest(t) + " K is past " +
                      shortest(mostCells) + " cells of " + toString(options.cell) + " cm-1",
                  "ceiling");
    }
    const auto [grain, grains] = layout(t);
    // Whole grains are counted, not just the cells to the ceiling, so that the top grain's sum
    // finds all its cells in the tables.
    countedCells = std::max(countedCells, grain * grains);
    mostGrains = std::max(mostGrains, grains);
  }
  // An upper bound, since a well has no grains below its ground level.
  const double size = static_cast<double>(mostGrains * network.wells.size());
  // 4/3 n^3 is the usual cost of reducing a dense symmetric matrix to tridiagonal form. Two wells
  // of 1000 grains give n = 2000 and about 1.07e10 multiply-adds.
  if (size * size * size * 4 / 3 > static_cast<double>(options.maxWork)) {
    throw Error(std::nullopt,
                "a master equation of " + std::to_string(mostGrains * network.wells.size()) +
                    " grains takes more than the " + std::to_string(options.maxWork) +
                    " multiply-adds allowed: take a larger grain or a lower ceiling",
                "maxWork");
  }
  detail::MemoryBudget(static_cast<Count>(size * size), options.memoryLimit, std::max(options.solvesAtOnce, 1u))
      .check(Count{2} * sizeof(dd_real) * 64);
  // Each molecule's cells are held as double-doubles, all at once, beside
  // the count the last is made from.
  const auto molecules = static_cast<std::uint32_t>(network.wells.size() + network.barriers.size());
  detail::MemoryBudget(countedCells, options.memoryLimit, molecules + 1).check(Count{sizeof(dd_real)} * 64);
}

StateCount MasterEquation::Impl::countOf(const Molecule& molecule, std::size_t offset, const std::string& what,
                                         const std::string& file) const {
  // Each molecule's cells are held as double-doubles, all at once, beside
  // the count the last is made from.
  const auto molecules = static_cast<std::uint32_t>(network.wells.size() + network.barriers.size());
  Grid grid;
  grid.cell = options.cell;
  // Ends the table at the last counted cell whatever the offset: with 25,012 counted cells and an
  // offset of 500 the top is 24,511 cells up, the highest position the grain sums read. The offset
  // must be below countedCells or the unsigned difference wraps. Working in the decimal's integer
  // units keeps the top an exact multiple of the cell.
  grid.top = Decimal::fromUnits(options.cell.units() * static_cast<Decimal::Units>(countedCells - 1 - offset));
  grid.maxWork = options.maxWork;
  grid.memoryLimit = options.memoryLimit;
  grid.cancelled = options.cancelled;
  grid.countsAtOnce = molecules + 1;
  try {
    return countStates(molecule, grid);
  } catch (const Error& refusal) {
    std::string where = quotedName(file);
    // The refusal names an oscillator by its index; the molecule's table of lines turns that into
    // a file and line the user can find.
    if (refusal.oscillator()) where += ":" + std::to_string(molecule.lines[*refusal.oscillator()]);
    throw Error(std::nullopt, where + ": " + refusal.reason(), what);
  }
}

void MasterEquation::Impl::countTunnelledBarrier(const NetworkBarrier& barrier, double end) {
  // The tunnelled sum runs from the FROM well's ground level, below the barrier.
  const std::size_t from = wellOffset[barrier.from];
  // The tunnelled table starts at the well's offset and not at the barrier's, so addReactions
  // finds a flux in grains below the barrier top too.
  barrierOffset.push_back(from);
  const std::string where = quotedName(barrier.file);
  // Both energies are taken relative to the FROM well. For a well at 0, a barrier at 12,000 and an
  // end at 3000 the height is 12,000 and the reaction energy 3000, which leaves 9000 on the far
  // side. A missing imaginary frequency becomes 0, for the next test to refuse.
  const EckartBarrier eckart{
      barrier.energy - network.wells[barrier.from].energy, end - network.wells[barrier.from].energy,
      barrier.molecule.imaginaryFrequencies.empty() ? 0 : toDouble(barrier.molecule.imaginaryFrequencies.front())};
  if (!(eckart.imaginaryFrequency > 0)) {
    throw Error(std::nullopt, where + ": Eckart tunnelling needs the transition state's imaginary frequency",
                "tunnelling");
  }
  if (!(eckart.height > 0) || !(eckart.height - eckart.reactionEnergy > 0)) {
    throw Error(std::nullopt, where + ": the Eckart barrier is not above both its ends", "tunnelling");
  }
  const StateCount ts = countOf(barrier.molecule, from, "barrier", barrier.file);
  if (ts.real()) throw Error(std::nullopt, where + ": a classical rotor's count has no tunnelled sum", "tunnelling");
  // Asked before the sums are made, so that an oversized request fails without doing the work.
  if (detail::tunnelledWork(eckart, options.cell, ts.cells()) > options.maxWork) {
    throw Error(std::nullopt, where + ": the tunnelled sums take more than the work allowed", "maxWork");
  }
  const detail::TunnelledSums sums = detail::tunnelledSums(ts, eckart);
  const dd_real divisor = toDoubleDouble(ts.symmetryDivisor());
  std::vector<dd_real> cells(sums.sum.size());
  for (std::size_t j = 0; j < cells.size(); ++j) cells[j] = dd_real(sums.sum[j]) / divisor;
  barrierSums.push_back(std::move(cells));
}

MasterEquation::MasterEquation(const Network& network, std::span<const double> temperatures,
                               const MasterEquationOptions& options)
    : impl_(std::make_unique<Impl>()) {
  Impl& me = *impl_;
  me.network = network;
  me.options = options;
  // Must come first: offsetOf needs the cell and the zero, and countOf needs countedCells. The
  // wells then go before the barriers, because a tunnelled barrier looks up its FROM well's
  // offset.
  me.layOut(temperatures);
  for (const NetworkWell& well : network.wells) {
    me.wellOffset.push_back(me.offsetOf(well.energy));
    me.wellStates.push_back(
        cellsOf(me.countOf(well.molecule, me.wellOffset.back(), "well", well.file), Column::states));
  }
  if (options.tunnelling == Tunnelling::wigner) {
    throw Error(std::nullopt, "Wigner's correction is thermal, with no form in k(E)", "tunnelling");
  }
  for (const NetworkBarrier& barrier : network.barriers) {
    const double end = barrier.toProduct ? network.products[barrier.to].energy : network.wells[barrier.to].energy;
    if (options.tunnelling == Tunnelling::eckart) {
      me.countTunnelledBarrier(barrier, end);
      continue;
    }
    me.barrierOffset.push_back(me.offsetOf(barrier.energy));
    // countOf subtracts the offset from the last counted cell in unsigned arithmetic, so an offset
    // at or past the end has to be stopped here.
    if (me.barrierOffset.back() >= me.countedCells) {
      throw Error(std::nullopt, "the ceiling is not above the barrier in " + quotedName(barrier.file), "ceiling");
    }
    // Barriers keep the sum of states up to each cell, and wells the states in each cell, because
    // a microcanonical rate is the ratio of the first to the density of the second.
    me.barrierSums.push_back(
        cellsOf(me.countOf(barrier.molecule, me.barrierOffset.back(), "barrier", barrier.file), Column::sum));
  }
}

// Defaulted here, where Impl is a complete type, as the unique pointer to it needs for
// destruction.
MasterEquation::MasterEquation(MasterEquation&&) noexcept = default;
MasterEquation& MasterEquation::operator=(MasterEquation&&) noexcept = default;
MasterEquation::~MasterEquation() = default;

// Solutions are in temperature order, and within one temperature in pressure order. Threads draw
// condition numbers from one atomic counter and write only to their own slots, so no lock is
// needed. The result is empty if either list is.
std::vector<MasterEquationSolution> MasterEquation::solve(std::span<const double> temperatures,
                                                          std::span<const double> pressures, unsigned threads) const {
  const std::size_t conditions = temperatures.size() * pressures.size();
  std::vector<MasterEquationSolution> solutions(conditions);
  std::vector<std::exception_ptr> errors(conditions);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  const auto work = [&](bool asks) {
    for (std::size_t c; !stopped && (c = next++) < conditions;) {
      // Only the calling thread asks, so the caller's function is not run on the pool's threads
      // here. It is asked between solves, so a solve under way is finished first.
      if (asks && impl_->options.cancelled && impl_->options.cancelled()) {
        stopped = true;
        break;
      }
      try {
        // With 3 pressures, condition 7 is temperature 2 and pressure 1, both counted from 0.
        solutions[c] = solve(temperatures[c / pressures.size()], pressures[c % pressures.size()]);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept until the
        // threads are joined. The other conditions carry on.
        errors[c] = std::current_exception();
      }
    }
  };
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does a share itself, and makes no more threads than
  // there are conditions.
  for (unsigned t = 1; t < std::min<std::size_t>(threads, conditions); ++t) pool.emplace_back(work, false);
  work(true);
  for (std::thread& thread : pool) thread.join();
  if (stopped) throw Cancelled();
  // The error rethrown is the first in condition order, not in time, so the choice does not depend
  // on how the threads ran. Cancellation takes precedence over it.
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
  return solutions;
}

MasterEquationSolution MasterEquation::solve(double temperature, double pressure) const {
  return impl_->solve(temperature, pressure);
}

MasterEquationSolution MasterEquation::Impl::solve(double temperature, double pressure) const {
  if (!(pressure > 0) || !std::isfinite(pressure)) throw Error(std::nullopt, "a pressure is not above 0", "pressure");
  if (!(temperature > 0) || !std::isfinite(temperature)) {
    throw Error(std::nullopt, "a temperature is not above 0", "temperature");
  }
  const std::pair<std::size_t, std::size_t> grid = layout(temperature);
  const std::size_t grain = grid.first;
  const std::size_t grains = grid.second;
  // The tables end at countedCells, and the grain sums would read past them at a condition that
  // needs more.
  if (grain * grains > countedCells) {
    throw Error(std::nullopt, "the temperature is above those the counts were made for", "temperature");
  }
  MasterEquationSolution solution;
  solution.temperature = temperature;
  solution.pressure = pressure;
  solution.grain = static_cast<double>(grain) * cell;
  solution.ceiling = ceiling(temperature);

  const std::size_t wells = network.wells.size();
  const Condition condition{temperature,
                            pressure,
                            grain,
                            grains,
                            radiationConstant() / dd_real(temperature),
                            dd_real(toDouble(options.cell))};
  std::size_t n = 0;
  const std::vector<Grains> byWell = grainsOf(condition, n);
  solution.grains = n;
  Matrix s = Matrix::Zero(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
  addCollisions(s, condition, byWell);
  const std::vector<ProductFlux> productFlux = addReactions(s, condition, byWell);
  // significantRates compares the last significant eigenvalue with the next one down, so there
  // must be at least one more row than wells.
  if (n <= wells) {
    solution.failure = "the master equation has no more grains than wells: take a smaller grain";
    return solution;
  }
  Matrix among;
  Matrix toProducts;
  // A solution that fails here keeps its eigenvalues and its failure text but has no rate
  // constants.
  if (!significantRates(s, byWell, productFlux, solution, among, toProducts)) return solution;
  rateConstants(among, toProducts, solution);
  return solution;
}

// Numbers the matrix rows well by well, each well's grains upwards in energy, and advances n past
// them; the caller starts n at 0.
std::vector<MasterEquation::Impl::Grains> MasterEquation::Impl::grainsOf(const Condition& condition,
                                                                         std::size_t& n) const {
  const std::size_t wells = network.wells.size();
  const std::size_t grain = condition.grain;
  const std::size_t grains = condition.grains;
  std::vector<Grains> byWell(wells);
  for (std::size_t w = 0; w < wells; ++w) {
    Grains& g = byWell[w];
    g.at.assign(grains, -1);
    const std::vector<dd_real>& cells = wellStates[w];
    for (std::size_t k = 0; k < grains; ++k) {
      dd_real sum(0.0);
      // The start is clipped to the ground level. With grains of 10 cells and an offset of 25,
      // grains 0 and 1 sum nothing and grain 2 takes cells 25 to 29, which are table entries 0 to
      // 4.
      for (std::size_t a = std::max(k * grain, wellOffset[w]); a < (k + 1) * grain; ++a)
        sum += cells[a - wellOffset[w]];
      // An empty grain gets no row: its weight would be ln 0, and addReactions would divide by its
      // states.
      if (!(sum > 0.0)) continue;
      g.at[k] = static_cast<std::ptrdiff_t>(g.grain.size());
      g.grain.push_back(k);
      g.states.push_back(sum);
      g.logWeight.push_back(log(sum) - condition.grainEnergy(k) * condition.beta);
      g.index.push_back(n++);
    }
  }
  return byWell;
}

// Rates are built so that detailed balance holds, which is what makes S symmetric. An entry of S
// from j to i is the rate times the square root of weight j over weight i. Each rate is also taken
// off the diagonal of the grain it leaves, so collisions alone conserve the population.
void MasterEquation::Impl::addCollisions(Matrix& s, const Condition& condition,
                                         const std::vector<Grains>& byWell) const {
  const std::size_t wells = network.wells.size();
  const std::size_t grain = condition.grain;
  const std::size_t grains = condition.grains;
  for (std::size_t w = 0; w < wells; ++w) {
    const Grains& g = byWell[w];
    const std::size_t count = g.grain.size();
    const dd_real z(collisionFrequency(network.wells[w].collider, toDouble(*network.wells[w].molecule.mass),
                                       network.bath, condition.temperature, condition.pressure));
    // Each collision lands in a grain with its equilibrium fraction f in this well, whatever the
    // grain before. Symmetrised, the rate z f_i becomes z times the root of f_i f_j, and the loss
    // from j is z (1 - f_j), since landing in j again changes nothing.
    if (network.transfer.model == TransferModel::strongCollision) {
      const dd_real logQ = logSum(g.logWeight);
      std::vector<dd_real> root(count);
      for (std::size_t i = 0; i < count; ++i) root[i] = exp((g.logWeight[i] - logQ) / 2.0);
      for (std::size_t j = 0; j < count; ++j) {
        for (std::size_t i = 0; i < count; ++i) {
          if (i != j) entry(s, g.index[i], g.index[j]) = z * root[i] * root[j];
        }
        entry(s, g.index[j], g.index[j]) -= z * (1.0 - sqr(root[j]));
      }
      continue;
    }
    // Exponential down: e^(-k grain / alpha) for k grains apart.
    const dd_real alpha(network.transfer.meanDown(condition.temperature));
    std::vector<dd_real> down(grains);
    // The ratio between neighbouring grain distances; a grain of 26 cm-1 with alpha at 260 cm-1
    // gives e^-0.1, about 0.905.
    const dd_real step = exp(-condition.cellWidth * static_cast<double>(grain) / alpha);
    down[0] = 1.0;
    for (std::size_t k = 1; k < grains; ++k) down[k] = down[k - 1] * step;
    for (std::size_t j = 0; j < count; ++j) {
      dd_real norm(0.0);
      // Normalised over staying in j or going down, with upward steps left out and added by
      // detailed balance below. Distances are between grain numbers and not positions, since a
      // well may skip empty grains.
      for (std::size_t i = 0; i <= j; ++i) norm += down[g.grain[j] - g.grain[i]];
      for (std::size_t i = 0; i < j; ++i) {
        const dd_real rate = z * down[g.grain[j] - g.grain[i]] / norm;  // from j down to i
        if (rate == 0.0) continue;
        // The root of the weight ratio of j to i. For a ratio of 0.25 and a downward rate of 8,
        // half is 0.5: both off-diagonal entries are 4, j loses 8 and i loses 2, the upward rate.
        const dd_real half = exp((g.logWeight[j] - g.logWeight[i]) / 2.0);
        entry(s, g.index[i], g.index[j]) = rate * half;
        entry(s, g.index[j], g.index[i]) = rate * half;
        entry(s, g.index[j], g.index[j]) -= rate;
        entry(s, g.index[i], g.index[i]) -= rate * sqr(half);  // from i up to j
      }
    }
  }
}

std::vector<MasterEquation::Impl::ProductFlux> MasterEquation::Impl::addReactions(
    Matrix& s, const Condition& condition, const std::vector<Grains>& byWell) const {
  const std::size_t grain = condition.grain;
  const std::size_t grains = condition.grains;
  std::vector<ProductFlux> productFlux;
  for (std::size_t b = 0; b < network.barriers.size(); ++b) {
    const NetworkBarrier& barrier = network.barriers[b];
    const Grains& from = byWell[barrier.from];
    // The speed of light turns cm-1 into 1/s, and the cell width turns states per cell into a
    // density. Ten cells with a sum of 3 each, at 1 cm-1 and one path, against 600 states give 30
    // / 600 times 2.998e10, about 1.5e9 per second.
    const dd_real scale = dd_real(toDouble(barrier.paths)) * dd_real(lightSpeed) * condition.cellWidth;
    const std::vector<dd_real>& sums = barrierSums[b];
    for (std::size_t k = 0; k < grains; ++k) {
      dd_real flux(0.0);
      for (std::size_t a = std::max(k * grain, barrierOffset[b]); a < (k + 1) * grain; ++a) {
        flux += sums[a - barrierOffset[b]];
      }
      if (!(flux > 0.0) || from.at[k] < 0) continue;
      flux *= scale;
      const auto i = static_cast<std::size_t>(from.at[k]);
      if (barrier.toProduct) {
        // A product is a sink: the flux leaves the diagonal and nothing comes back. The rate is
        // recorded so that significantRates can tell which product received it.
        const dd_real rate = flux / from.states[i];
        entry(s, from.index[i], from.index[i]) -= rate;
        productFlux.push_back({from.index[i], barrier.to, rate});
        continue;
      }
      // A well with no state at this energy has nowhere to take the flux,
      // and no flux back: the reaction has no grain here.
      const Grains& to = byWell[barrier.to];
      if (to.at[k] < 0) continue;
      const auto j = static_cast<std::size_t>(to.at[k]);
      entry(s, from.index[i], from.index[i]) -= flux / from.states[i];
      entry(s, to.index[j], to.index[j]) -= flux / to.states[j];
      // Both grains have the same energy, so the Boltzmann factors cancel and only the states
      // remain. A flux of 12 between 4 and 9 states gives rates of 3 and 4/3 and a coupling of 2,
      // the geometric mean of the two rates.
      const dd_real coupling = flux / sqrt(from.states[i] * to.states[j]);
      entry(s, from.index[i], to.index[j]) = coupling;
      entry(s, to.index[j], from.index[i]) = coupling;
    }
  }
  return productFlux;
}

bool MasterEquation::Impl::significantRates(const Matrix& s, const std::vector<Grains>& byWell,
                                            const std::vector<ProductFlux>& productFlux,
                                            MasterEquationSolution& solution, Matrix& among, Matrix& toProducts) const {
  const std::size_t wells = network.wells.size();
  const std::size_t n = solution.grains;
  // The eigenvalues come from the tridiagonal form alone, and vectors are then found only for the
  // few significant ones, which spares computing all n in double-double.
  const Eigen::Tridiagonalization<Matrix> tridiagonal(s);
  const Vector diagonal = tridiagonal.diagonal();
  const Vector subdiagonal = tridiagonal.subDiagonal();
  Eigen::SelfAdjointEigenSolver<Matrix> solver;
  solver.computeFromTridiagonal(diagonal, subdiagonal, Eigen::EigenvaluesOnly);
  const Vector& values = solver.eigenvalues();  // ascending: the significant ones last
  // Counts from the top end: value(0) is the largest, nearest 0, and value(wells) is the first
  // collisional one.
  const auto value = [&](std::size_t k) { return values[static_cast<Eigen::Index>(n - 1 - k)]; };
  for (std::size_t k = 0; k < wells; ++k) solution.eigenvalues.push_back(to_double(value(k)));
  // Significant eigenvalues down to -50 need the next at -500 or beyond; one at -400 fails.
  // Without the gap the wells' populations do not follow rate equations of their own on a separate
  // time scale.
  if (abs(value(wells)) < significantGap * abs(value(wells - 1))) {
    solution.failure = "no gap of ten parts the " + std::to_string(wells) +
                       " chemically significant eigenvalues from the collisional ones (" +
                       shortest(to_double(value(wells - 1))) + " and " + shortest(to_double(value(wells))) + " 1/s)";
    return false;
  }

  // The largest eigenvalue in size sets the scale of the tiny shift and pivots in
  // tridiagonalEigenvector.
  dd_real scale(0.0);
  for (Eigen::Index k = 0; k < static_cast<Eigen::Index>(n); ++k) scale = std::max(scale, abs(values[k]));
  std::vector<Vector> found;
  Matrix y = Matrix::Zero(static_cast<Eigen::Index>(wells), static_cast<Eigen::Index>(wells));
  Matrix productRates =
      Matrix::Zero(static_cast<Eigen::Index>(network.products.size()), static_cast<Eigen::Index>(wells));
  // One reference for all the wells keeps their relative weights and holds every root to at most
  // 1. It multiplies y and productRates alike and so cancels against the inverse.
  dd_real logReference = byWell[0].logWeight.empty() ? dd_real(0.0) : byWell[0].logWeight[0];
  for (const Grains& g : byWell) {
    for (const dd_real& x : g.logWeight) logReference = std::max(logReference, x);
  }
  std::vector<dd_real> root(n);
  for (const Grains& g : byWell) {
    for (std::size_t i = 0; i < g.index.size(); ++i) root[g.index[i]] = exp((g.logWeight[i] - logReference) / 2.0);
  }
  for (std::size_t k = 0; k < wells; ++k) {
    // The vectors found so far are passed in to be projected out, so the new one is added only
    // after the call has used them.
    found.push_back(tridiagonalEigenvector(diagonal, subdiagonal, value(k), scale, found));
    // Takes the vector from the tridiagonal basis back to the grains' own rows. Multiplying by
    // root then undoes the symmetrisation, so y holds each well's population in each slow mode.
    const Vector u = tridiagonal.matrixQ() * found.back();
    const auto col = static_cast<Eigen::Index>(k);
    for (std::size_t w = 0; w < wells; ++w) {
      for (const std::size_t i : byWell[w].index)
        y(static_cast<Eigen::Index>(w), col) += root[i] * u[static_cast<Eigen::Index>(i)];
    }
    for (const ProductFlux& flux : productFlux) {
      productRates(static_cast<Eigen::Index>(flux.product), col) +=
          flux.k * root[flux.index] * u[static_cast<Eigen::Index>(flux.index)];
    }
  }
  const Matrix yInverse = y.inverse();
  Matrix lambda = Matrix::Zero(static_cast<Eigen::Index>(wells), static_cast<Eigen::Index>(wells));
  for (std::size_t k = 0; k < wells; ++k) lambda(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(k)) = value(k);
  // The inverse turns well populations into amplitudes of the modes, the eigenvalues give their
  // rates of change, and y turns them back into populations. A vector's sign or length cancels
  // between y and its inverse. Columns are the well a rate starts from, rows the well it goes to.
  among = y * lambda * yInverse;
  toProducts = productRates * yInverse;
  return true;
}

void MasterEquation::Impl::rateConstants(const Matrix& among, const Matrix& toProducts,
                                         MasterEquationSolution& solution) const {
  const std::size_t wells = network.wells.size();
  const std::size_t ends = wells + network.products.size();
  // Rows are the wells left; columns are the wells and then the products. A well's entry for
  // itself stays 0.
  std::vector<std::vector<double>> k(wells, std::vector<double>(ends, 0.0));
  const auto endName = [&](std::size_t j) {
    return j < wells ? network.wells[j].name : network.products[j - wells].name;
  };
  for (std::size_t w = 0; w < wells; ++w) {
    const auto from = static_cast<Eigen::Index>(w);
    dd_real out(0.0);
    for (std::size_t j = 0; j < ends; ++j) {
      if (j == w) continue;
      const dd_real rate = j < wells ? among(static_cast<Eigen::Index>(j), from)
                                     : toProducts(static_cast<Eigen::Index>(j - wells), from);
      out += rate;
      k[w][j] = to_double(rate);
      if (rate < 0.0) {
        solution.failure = "the rate constant from " + network.wells[w].name + " to " + endName(j) +
                           " comes out below 0 (" + shortest(k[w][j]) + " 1/s)";
        return;
      }
    }
    // The diagonal is the well's total loss, found independently of the entries summed in out.
    // With a loss of 100 per second the two may differ by 1e-7, and a well with no loss and no
    // outflow passes.
    const dd_real loss = -among(from, from);
    if (abs(out - loss) > populationTolerance * abs(loss)) {
      solution.failure = "the populations from " + network.wells[w].name + " do not sum to one within 1e-9";
      return;
    }
  }
  // Stored only after every well has passed, so a failed solution carries no partial table.
  solution.k = std::move(k);
}

// Each well's weight is its partition function times e^(-E / kT), kept as a logarithm until the
// total is known. Only energy differences matter, since a common shift cancels in the division.
std::vector<double> equilibriumFractions(const Network& network, double temperature) {
  std::vector<dd_real> logs;
  const double temperatures[] = {temperature};
  const dd_real beta = radiationConstant() / dd_real(temperature);
  for (const NetworkWell& well : network.wells) {
    ThermoOptions options;
    options.electronic = well.molecule.electronicDegeneracy;
    const double logQ = logPartitionFunction(well.molecule.oscillators, temperatures, options).front();
    logs.push_back(dd_real(logQ) - dd_real(well.energy) * beta);
  }
  const dd_real total = logSum(logs);
  std::vector<double> fractions;
  fractions.reserve(logs.size());
  for (const dd_real& x : logs) fractions.push_back(to_double(exp(x - total)));
  return fractions;
}

// An empirical fit, a power law plus two exponentials that fade as the temperature rises; at a
// reduced temperature of 1 it gives about 1.5925. The argument must be above 0 for the negative
// power.
double collisionIntegral(double reducedTemperature) {
  return 1.16145 * std::pow(reducedTemperature, -0.14874) + 0.52487 * std::exp(-0.77320 * reducedTemperature) +
         2.16178 * std::exp(-2.43787 * reducedTemperature);
}

// Cross-section times mean relative speed times gas density, corrected by the collision integral.
// The diameters are averaged and turned from angstroms to metres, and the well depths combined by
// their geometric mean. The depths must be in kelvin, as temperature / epsilon has no Boltzmann
// constant, and the pressure in pascals for a density per cubic metre; the result is in 1/s and
// proportional to pressure.
double collisionFrequency(const LennardJones& molecule, double mass, const BathGas& bath, double temperature,
                          double pressure) {
  const double sigma = (molecule.diameter + bath.collider.diameter) / 2 * 1e-10;  // m
  const double epsilon = std::sqrt(molecule.wellDepth * bath.collider.wellDepth);
  // Two masses of 28 give a reduced mass of 14 atomic units, converted here to kilograms.
  const double reduced = mass * bath.mass / (mass + bath.mass) * atomicMass;
  const double speed = std::sqrt(8 * boltzmann * temperature / (std::numbers::pi * reduced));
  const double density = pressure / (boltzmann * temperature);
  return collisionIntegral(temperature / epsilon) * std::numbers::pi * sigma * sigma * speed * density;
}

}  // namespace vibcnt
