#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"
#include "vibcnt/oscillators.h"
#include "vibcnt/thermo.h"
#include "vibcnt/tunnelling.h"

// Thermal rate constants by canonical transition-state theory, with a
// tunnelling correction:
//   k(T) = kappa(T) L (k T / h) (Q‡ / Q_reactants) e^(-E0 / k T),
// each Q the molecule's own as vibcnt::thermo sums it (measured from its
// ground level, so that E0 runs from the reactants' ground level to the
// transition state's). One reactant is a unimolecular reaction, k in 1/s,
// its translation cancelling; two are bimolecular, each Q of translation
// per volume, k in cm^3/(molecule s) or cm^3/(mol s).
//
//   std::vector<vibcnt::TstMolecule> reactant(1);
//   reactant[0].oscillators = {...};
//   vibcnt::TstMolecule ts;
//   ts.oscillators = {...};            // without its reaction coordinate
//   vibcnt::TstOptions options;
//   options.barrier = vibcnt::Decimal(12000);
//   const double temperatures[] = {300, 500};
//   const vibcnt::ThermalRateConstants rates = vibcnt::tst(reactant, ts, temperatures, options);
//   rates.k[0];  // 1/s at 300 K
namespace vibcnt {

// A molecule of the reaction: its oscillators and what thermo takes of
// the whole molecule (its mass in amu, electronic degeneracy, overall
// rotation and symmetry number; the pressure is not used).
struct TstMolecule {
  std::vector<Oscillator> oscillators;
  ThermoOptions whole;
};

enum class Concentration { molecule, mole };

struct TstOptions {
  // E0 in barrierUnit: from the reactants' ground level to the transition
  // state's, zero points included. >= 0 for a unimolecular reaction; a
  // bimolecular barrier may be submerged (< 0), without Eckart tunnelling.
  Decimal barrier;
  Decimal paths{1};  // the reaction path degeneracy L, > 0
  // dE, products minus reactants, zero points included, in
  // reactionEnergyUnit: Eckart's needs it.
  std::optional<Decimal> reactionEnergy;
  // The magnitude of the transition state's imaginary frequency in cm-1,
  // > 0: tunnelling needs it.
  std::optional<Decimal> imaginaryFrequency;
  EnergyUnit barrierUnit = EnergyUnit::wavenumber;
  EnergyUnit reactionEnergyUnit = EnergyUnit::wavenumber;
  Tunnelling tunnelling = Tunnelling::none;
  Concentration concentration = Concentration::molecule;
};

// For each temperature: k, k without kappa (k TST) and kappa, in 1/s for
// one reactant, cm^3/(molecule s) or, under Concentration::mole,
// cm^3/(mol s) for two.
struct ThermalRateConstants {
  std::vector<double> temperature, k, kTst, kappa;
};

// Throws Error for what it refuses, its field naming what is at
// fault: "reactants" (not one or two), "barrier", "paths",
// "reactionEnergy", "imaginaryFrequency" (missing where tunnelling needs
// it), "mass" (a unimolecular reaction's reactant and transition state of
// masses more than 0.01 amu apart, or one with a mass or an overall
// rotation where the other has none; a bimolecular one's molecule without
// a mass), "temperature", or, for one molecule's oscillator or whole,
// "reactant", "secondReactant" or "transitionState" with oscillator() the index in it; and
// "rate" where a k passes the range of doubles.
VIBCNT_API ThermalRateConstants tst(std::span<const TstMolecule> reactants, const TstMolecule& transitionState,
                                    std::span<const double> temperatures, const TstOptions& options);

}  // namespace vibcnt
