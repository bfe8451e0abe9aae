#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"
#include "vibcnt/network.h"
#include "vibcnt/tunnelling.h"

// The energy-grained master equation of a network (vibcnt/network.h) and
// the phenomenological rate constants k(T, P) it gives.
//
//   const vibcnt::Network network = vibcnt::readNetworkFile("network.txt");
//   const double temperatures[] = {1000};
//   const vibcnt::MasterEquation equation(network, temperatures, {});
//   const vibcnt::MasterEquationSolution s = equation.solve(1000, 101325);
//   s.k[0][1];  // from the first well to the second (or the first product), 1/s
//
// The grains are made from exact counts. The energy's zero is the lowest
// well's ground level; each well's and transition state's ground level is
// taken to the nearest cell above it, and grain I holds the cells
// I m ... (I + 1) m - 1, m the grain in cells, its energy the mean of
// theirs. A well's grain holds N_I states (the exact counts of its cells
// summed); a barrier's flux from it is
//   k_I = L c d sum over the grain's cells j of W‡(E_j - E0) / N_I,
// d the cell, W‡ the transition state's sum of states from its ground
// level. Collisions at Z = Omega(2,2)* pi sigma^2 sqrt(8 k T / (pi mu)) [M]
// (collisionFrequency) move a well's population between its grains:
// exponential down, each column's downward probabilities
// e^(-(E_J - E_I) / alpha) over their sum to the grain itself (made from
// the lowest grain up), the upward ones by detailed balance with the
// grain's Boltzmann weight N_I e^(-E_I / kT), the diagonal minus its
// column's sum; or the strong collider, each grain's population going to
// the well's thermal distribution at Z.
//
// The symmetrised matrix is built and solved in double-double (106-bit
// significands): its tridiagonal form by Householder reflections, its
// eigenvalues by the implicit QR method, the chemically significant
// eigenvectors by inverse iteration. The significant eigenvalues are as
// many as wells, the least in size; they must be parted from the
// collisional ones by a factor of ten. The rate constants are Bartis and
// Widom's: with Y the wells' populations in each significant eigenvector,
// K = Y diag(lambda) Y^-1 among the wells, and each product's from the
// flux into it.
namespace vibcnt {

struct MasterEquationOptions {
  Decimal cell{1};              // cm-1, the counts' cell
  std::optional<double> grain;  // cm-1, a whole number of cells; the network's or the default where none
  // Tunnelling::eckart takes each transition state's reaction coordinate
  // through the Eckart barrier of its ends and its imaginary frequency (as
  // its file gives it): its W‡ becomes vibrrkm's tunnelled sum, from the
  // FROM well's ground level up, in doubles, and one flux runs both ways.
  Tunnelling tunnelling = Tunnelling::none;
  // The most multiply-adds of the largest solve (4/3 n^3 for n grains),
  // checked before any count.
  std::uint64_t maxWork = 1'000'000'000'000;
  std::uint64_t memoryLimit = 0;  // bytes for the counts and the matrices; 0: the machine's
  // How many conditions the caller solves at once: each matrix may take
  // that share of the memory.
  std::uint32_t solvesAtOnce = 1;
  // Asked on the calling thread during the counts and before each
  // condition it solves; true ends the work with Cancelled, the other
  // threads' conditions finished first. Empty: never asked.
  std::function<bool()> cancelled;
};

// One condition's solve. k[i][j] is from well i to well j (j < wells, the
// diagonal 0) or to product j - wells, in 1/s. Where failure is not
// empty it says why the condition has no rate constants: no gap between
// the significant and collisional eigenvalues, a rate constant below 0, or
// populations that do not sum to one within 10^-9; k is then empty.
struct MasterEquationSolution {
  double temperature = 0;           // K
  double pressure = 0;              // Pa
  double grain = 0;                 // cm-1
  double ceiling = 0;               // cm-1 from the network's zero
  std::size_t grains = 0;           // the matrix's size
  std::vector<double> eigenvalues;  // the significant ones, 1/s, <= 0, least in size first
  std::vector<std::vector<double>> k;
  std::string failure;
};

class VIBCNT_API MasterEquation {
 public:
  // Counts each well and transition state once, to the highest ceiling of
  // the temperatures. Throws Error for a grain that is not a whole number
  // of cells (field "grain"), a ceiling below a ground level
  // ("ceiling"), a solve past maxWork ("maxWork"), a molecule its count
  // refuses ("well" or "barrier", the reason naming its file and line),
  // or a temperature not above 0 ("temperature"), tunnelling it cannot
  // take ("tunnelling": Wigner's, a barrier not above both ends, a file
  // without its imaginary frequency, a classical rotor); GridTooLarge for counts
  // or matrices past the memory.
  MasterEquation(const Network& network, std::span<const double> temperatures, const MasterEquationOptions& options);
  MasterEquation(MasterEquation&&) noexcept;
  MasterEquation& operator=(MasterEquation&&) noexcept;
  ~MasterEquation();

  // One condition, of one of the temperatures given; safe to call from
  // many threads at once. Throws Error for a pressure not above 0
  // ("pressure").
  MasterEquationSolution solve(double temperature, double pressure) const;

  // Every temperature with every pressure, in that order (the pressures
  // of the first temperature first), on up to `threads` threads at once
  // (0: one a core); each solution the same whichever thread made it.
  std::vector<MasterEquationSolution> solve(std::span<const double> temperatures, std::span<const double> pressures,
                                            unsigned threads = 0) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Each well's share of the wells at equilibrium: q_w e^(-E_w / kT) over
// their sum, q_w its partition function as vibcnt::thermo sums it (its
// levels, its electronic degeneracy).
VIBCNT_API std::vector<double> equilibriumFractions(const Network& network, double temperature);

// Neufeld's fit of the Lennard-Jones collision integral Omega(2,2)* at the
// reduced temperature T* = kT / epsilon:
//   1.16145 T*^-0.14874 + 0.52487 e^(-0.77320 T*) + 2.16178 e^(-2.43787 T*)
VIBCNT_API double collisionIntegral(double reducedTemperature);

// The Lennard-Jones collision frequency of a molecule of `mass` (amu) with
// the bath at T and P: Z = Omega(2,2)* pi sigma^2 sqrt(8 k T / (pi mu)) P / (k T),
// sigma the mean of the diameters, epsilon the geometric mean of the
// depths, mu the reduced mass; 1/s.
VIBCNT_API double collisionFrequency(const LennardJones& molecule, double mass, const BathGas& bath, double temperature,
                                     double pressure);

}  // namespace vibcnt
