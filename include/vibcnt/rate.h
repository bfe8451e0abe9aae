#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"
#include "vibcnt/state_count.h"
#include "vibcnt/tunnelling.h"

// What a kineticist computes from two counts: a density of states that
// reads, averaged over a window of cells, and the microcanonical rate
// constants of RRKM theory, k(E) = L W‡(E - E0) / (h rho(E)), each with
// the bracket the counts' own carries through.
//
//   vibcnt::Grid grid;
//   grid.top = vibcnt::Decimal(20000);
//   const auto reactant = vibcnt::countStates(reactantModes, grid);
//   const auto ts = vibcnt::countStates(transitionStateModes, grid);
//   vibcnt::RateOptions options;
//   options.barrier = vibcnt::Decimal(10000);
//   const vibcnt::RateConstants rates = vibcnt::rrkm(reactant, ts, options);
//   rates.k[15000];  // per second, at 15000 cm-1
namespace vibcnt {

// The density of states over a window of 2h + 1 cells, w wide, centred on
// each cell: rho(E_j) = (G(j + h) - G(j - h - 1)) / w, G(i) the sum of
// states to cell i and 0 for i < 0. Its bracket holds the true states with
// energies in (E_j - w/2, E_j + w/2], over w:
//   low  = max(0, G low(j + h) - G high(j - h - 1)) / w
//   high = (G high(j + h) - G low(j - h - 1)) / w
// The counts are divided by their symmetry divisor (StateCount::
// symmetryDivisor). Each value is the exact quotient rounded to a double:
// density to the
// nearest, low down and high up. NaN where the window passes the top; a
// bound NaN too where the counts it needs are past their exact range, and
// high infinite where G high has no finite value. A window of one cell is
// the plain N(E).
struct DensityWindow {
  std::size_t halfCells = 0;               // h of a fixed window; an automatic one's narrowest
  Decimal width;                           // w = (2h + 1) cells, cm-1
  std::vector<double> density, low, high;  // per cm-1, one a cell
  // Each row's own h: all halfCells for a fixed window.
  std::vector<std::size_t> rowHalfCells;
  bool automatic = false;
  // Made with rowsOnly: each vector holds the rows alone, entry r for the
  // cell r * rowStep; otherwise one entry a cell.
  std::size_t rowStep = 1;
  bool rowsOnly = false;

  // The entry of cell j (a row's, where rowsOnly).
  std::size_t entry(std::size_t j) const { return rowsOnly ? j / rowStep : j; }
};

// The window of `width` cm-1 over `count`; Error (field "window")
// unless the width is an odd whole number of cells. With a `rowStep` above
// 1 only the rows a table of that step writes are made, the cells j a
// multiple of it; the others stay NaN, or, with `rowsOnly`, have no entry:
// a table of few rows on a fine grid then takes memory for its rows alone.
VIBCNT_API DensityWindow densityWindow(const StateCount& count, Decimal width, std::size_t rowStep = 1,
                                       bool rowsOnly = false);

// A window that reads at every energy: at each cell the narrowest odd
// number of cells at least 10 cm-1 wide (defaultRateWindow) whose low side
// holds at least 100 states, G low(j + h) - G high(j - h - 1) >= 100; at
// most a tenth of the energy wide ((2h + 1) d <= max(d, j d / 10), so
// never below cell 0), the widest allowed where none holds 100; empty
// where it passes the top. Each row's bracket holds the true density over
// that row's width. `rowStep` and `rowsOnly` as for densityWindow.
VIBCNT_API DensityWindow automaticDensityWindow(const StateCount& count, std::size_t rowStep = 1,
                                                bool rowsOnly = false);

// The smallest odd number of cells at least 10 cm-1 wide: the automatic
// window's narrowest.
VIBCNT_API Decimal defaultRateWindow(Decimal cell);

struct RateOptions {
  // The zero-point-corrected threshold E0, in barrierUnit, >= 0. Off the
  // cells, k takes it to the nearest cell, k low up and k high down.
  Decimal barrier;
  EnergyUnit barrierUnit = EnergyUnit::wavenumber;
  Decimal paths{1};               // the reaction path degeneracy L, > 0
  std::optional<Decimal> window;  // the density's window; automaticDensityWindow where none
  // Tunnelling::eckart takes the transition state's reaction coordinate
  // through the Eckart barrier of height E0 above the reactants, the
  // reaction energy dE (products minus reactants, zero points included,
  // in reactionEnergyUnit) and the imaginary frequency (cm-1, > 0): W‡
  // becomes W‡t(E) = the sum over the transition state's states of
  // P(E - e), which reaches below E0. Tunnelling::wigner has no form in
  // k(E) and is refused.
  std::optional<Decimal> reactionEnergy;
  std::optional<Decimal> imaginaryFrequency;
  // The most multiply-adds the tunnelled sums may take (three sums of every
  // cell over the cells where P is neither 0 nor 1), checked before they start.
  std::uint64_t maxWork = 1'000'000'000'000;
  // k, its bracket, W and the density made only at the cells j that are a
  // multiple of rowStep (the rows of a table of that step), each the same
  // double as at a step of 1; NaN at the others (W too). 0 is taken as 1.
  std::size_t rowStep = 1;
  // With rowStep: every vector of the result holds the rows alone
  // (RateConstants::entry), as densityWindow's rowsOnly.
  bool rowsOnly = false;
  Tunnelling tunnelling = Tunnelling::none;
  EnergyUnit reactionEnergyUnit = EnergyUnit::wavenumber;
};

// k(E_j) = L c W‡(j - e0) / rho(E_j) in 1/s for every cell of the
// reactant's grid, c = 29979245800 cm/s, e0 = E0 / cell, W‡(i) the
// transition state's sum of states to cell i and 0 for i < 0. k is 0
// below the barrier, whatever the density, and NaN above it where rho is 0
// or not known. Its bracket, which holds the true k of the molecule as
// given, each bound 0 below the barrier as it takes it:
//   k low  = L c W‡low(j - ceil(e0)) / rho high, rounded down; 0 where rho high is infinite
//   k high = L c W‡high(j - floor(e0)) / rho low, rounded up; NaN where rho low is 0
// Where the counts are exact, k and rho are their exact quotients rounded
// to the nearest double; the bounds are NaN where the counts they need are
// past their exact range.
//
// With Eckart tunnelling, W‡t(j) = sum over k of N‡(k) P((j - k) d) and
// k = L c W‡t / rho in doubles at every cell, below the barrier too. P
// rises with the energy (P = 1 - (sinh^2((a - b)/2) + c^2) / (sinh^2((a +
// b)/2) + c^2), the first falling and the second rising), so W‡t is the
// integral of the true W‡ against dP >= 0, and the bracket's W‡low and
// W‡high, each cell's states weighted the same way, bound it: k low and
// k high hold the true k of the tunnelling model, each sum's rounding and
// P's own error (eckartTransmissionError) rounded outward. exactW is then
// none.
struct RateConstants {
  std::vector<double> energy;  // cm-1
  std::vector<double> k, kLow, kHigh;
  // W‡(j - e0) for the nearest e0: exact while it is in the sum's exact
  // range, before the division by the transition state's symmetry divisor
  // (wDivisor); w divided, as a double.
  std::vector<std::optional<Count>> exactW;
  std::vector<double> w;
  Count wDivisor = 1;
  DensityWindow density;
  Count barrierCell = 0;  // e0 to the nearest cell

  // The entry of cell j in every vector (a row's, where rowsOnly).
  std::size_t entry(std::size_t j) const { return density.entry(j); }
};

// Both counts on one grid; Error otherwise, or for a barrier, paths or
// window it refuses (fields "barrier", "paths", "window"), or for
// tunnelling it cannot take ("tunnelling": Wigner's, or a transition
// state counted in doubles; "reactionEnergy", "imaginaryFrequency", and
// "maxWork" for sums past RateOptions::maxWork).
VIBCNT_API RateConstants rrkm(const StateCount& reactant, const StateCount& transitionState,
                              const RateOptions& options);

}  // namespace vibcnt
