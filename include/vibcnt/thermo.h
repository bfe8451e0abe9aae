#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"
#include "vibcnt/oscillators.h"

// What a thermochemist computes from the same levels the count takes: the
// partition function Q(T) of a molecule and its thermodynamic functions,
// from each oscillator's own levels (never from a grid), measured from each
// oscillator's ground level, so that the zero-point energy is left out as
// H(0) says.
//
//   std::vector<vibcnt::Oscillator> water{vibcnt::Harmonic{vibcnt::Decimal("1595")},
//                                         vibcnt::Harmonic{vibcnt::Decimal("3657")},
//                                         vibcnt::Harmonic{vibcnt::Decimal("3756")}};
//   const double temperatures[] = {298.15, 1000};
//   vibcnt::ThermoOptions options;
//   options.mass = vibcnt::Decimal("18.010565");
//   const vibcnt::Thermochemistry table = vibcnt::thermo(water, temperatures, options);
//   table.entropy[0];  // J/(mol K), translation and vibration
//
// Constants: the defined SI values of k, h, c and N_A, R = N_A k, and the
// atomic mass constant of CODATA 2018, 1.66053906660e-27 kg. kT is in cm-1,
// k / (h c) = 0.69503480048612740... cm-1/K.
namespace vibcnt {

struct ThermoOptions {
  // The molecule's mass in amu: Q then includes its translation in the
  // volume kT / p (Sackur-Tetrode), H (5/2) RT of it and Cp (5/2) R.
  std::optional<Decimal> mass;
  std::uint32_t electronic = 1;  // the ground electronic degeneracy, multiplying Q
  double pressure = 1e5;         // Pa, for the translation
  // The overall rotation as a classical rotor, in cm-1: none; one constant
  // B, a linear molecule, Q = kT / (sigma B), H RT and Cp R of it; three,
  // A, B and C, a top, Q = (1/sigma) sqrt(pi / (A B C)) (kT)^(3/2), H 3/2 RT
  // and Cp 3/2 R.
  std::vector<double> rotationalConstants;
  int symmetryNumber = 1;
  // The most terms the sums may take, as estimated before the first: a
  // level summed twice (for q and the mean, then the variance), a rotor's
  // levels made and sorted n log2 n, a hindered rotor's solve its
  // multiply-adds, each temperature its own; a harmonic oscillator or a
  // classical rotor in closed form one term.
  std::uint64_t maxWork = 1'000'000'000'000;
  // Asked between oscillators and at least every 2^20 terms; true ends the
  // sums with Cancelled. Empty: never asked.
  std::function<bool()> cancelled;
};

// For each temperature, in SI units: Q, H(T) - H(0) in J/mol, S and Cp in
// J/(mol K), G(T) - H(0) = -RT ln Q in J/mol. The whole Q is the product of
// the oscillators' own, a harmonic one's in closed form, the others' each
// summed over its levels until a term adds less than 10^-17 of the sum; H
// and Cp come from the mean and the variance of the energy over the
// levels, never from differences.
struct Thermochemistry {
  std::vector<double> temperature, q, enthalpy, entropy, heatCapacity, gibbs;
};

// Throws Error for an oscillator it refuses (as countStates checks them),
// or a temperature, pressure, mass or rotational constant not finite and
// > 0, a symmetry number below 1, or other than one or three constants
// (fields "temperature", "pressure", "mass", "rotation"), or sums past
// ThermoOptions::maxWork ("maxWork", naming the temperature they reach),
// all before any sum; Cancelled where ThermoOptions::cancelled says.
VIBCNT_API Thermochemistry thermo(std::span<const Oscillator> oscillators, std::span<const double> temperatures,
                                  const ThermoOptions& options = {});

// The overall rotation an output printed, as thermo's rotationalConstants
// take it: its constants in cm-1 that are > 0 (a linear molecule's output
// prints 0 or an overflow for A), one for a linear molecule (printed once,
// or twice alike), three for a top; none where that leaves another number.
//   {0, 14.5, 14.5} -> {14.5}   {27.9, 14.5, 9.3} -> the same   {5, 6} -> {}
VIBCNT_API std::vector<double> overallRotationOf(std::span<const double> constants);

// ln Q(T) at each temperature, the Q thermo gives, without the rounding
// of its exponential: the logarithm holds where Q passes the largest
// double. Throws as thermo does.
VIBCNT_API std::vector<double> logPartitionFunction(std::span<const Oscillator> oscillators,
                                                    std::span<const double> temperatures,
                                                    const ThermoOptions& options = {});

// ln of the translational partition function per volume, (2 pi m k T /
// h^2)^(3/2) in m^-3, for a mass in amu: the Q of translation is this times
// the volume.
VIBCNT_API double logTranslationPerVolume(double mass, double temperature);

// The sums over one oscillator's levels at kT (cm-1): ln q, the mean
// energy and its variance, in cm-1 and cm-2. A degeneracy d counts as d
// identical oscillators.
struct LevelSums {
  double logQ = 0;
  double meanEnergy = 0;
  double variance = 0;
};
VIBCNT_API LevelSums levelSums(const Oscillator& oscillator, double kT);

}  // namespace vibcnt
