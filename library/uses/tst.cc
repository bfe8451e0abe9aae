#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

#include "library/uses/tunnelled_sum.h"
#include "vibcnt/tst.h"

namespace vibcnt {
namespace {

// The defined SI constants.
constexpr double boltzmann = 1.380649e-23;  // J/K
constexpr double planck = 6.62607015e-34;   // J s
constexpr double avogadro = 6.02214076e23;  // 1/mol
// Two masses this close are one molecule's, written to different digits.
constexpr double sameMass = 0.01;  // amu

std::string shortest(double value) {
  char digits[32];
  return {digits, std::to_chars(digits, digits + sizeof digits, value).ptr};
}

const char* roleOf(std::size_t k, std::size_t reactants) {
  if (k == reactants) return "transitionState";
  return k == 0 ? "reactant" : "secondReactant";
}

const char* nameOf(std::size_t k, std::size_t reactants) {
  if (k == reactants) return "the transition state";
  if (reactants == 1) return "the reactant";
  return k == 0 ? "the first reactant" : "the second reactant";
}

// What the masses and rotations of the molecules must be for the
// translation to cancel (one reactant) or to be counted per volume (two).
void checkWholeMolecules(std::span<const TstMolecule> reactants, const TstMolecule& ts) {
  if (reactants.size() == 1) {
    const ThermoOptions& reactant = reactants[0].whole;
    if (reactant.mass.has_value() != ts.whole.mass.has_value()) {
      throw Error(std::nullopt,
                  std::string(reactant.mass ? "the transition state" : "the reactant") +
                      " has no mass where the other has one: a unimolecular reaction's translation cancels, so "
                      "give both or neither",
                  "mass");
    }
    if (reactant.mass && std::fabs(toDouble(*reactant.mass) - toDouble(*ts.whole.mass)) > sameMass) {
      throw Error(std::nullopt,
                  "the reactant's mass " + toString(*reactant.mass) + " amu and the transition state's " +
                      toString(*ts.whole.mass) + " amu differ: a unimolecular reaction keeps its atoms",
                  "mass");
    }
    if (reactant.rotationalConstants.empty() != ts.whole.rotationalConstants.empty()) {
      throw Error(std::nullopt,
                  std::string(reactant.rotationalConstants.empty() ? "the reactant" : "the transition state") +
                      " has no overall rotation where the other has one",
                  "mass");
    }
    return;
  }
  for (std::size_t k = 0; k <= reactants.size(); ++k) {
    const TstMolecule& molecule = k < reactants.size() ? reactants[k] : ts;
    if (!molecule.whole.mass) {
      throw Error(std::nullopt,
                  std::string(nameOf(k, reactants.size())) +
                      " has no mass: a bimolecular rate constant needs each molecule's translation",
                  "mass");
    }
  }
  const double together = toDouble(*reactants[0].whole.mass) + toDouble(*reactants[1].whole.mass);
  if (std::fabs(together - toDouble(*ts.whole.mass)) > sameMass) {
    throw Error(std::nullopt,
                "the reactants' masses add up to " + toString(*reactants[0].whole.mass) + " + " +
                    toString(*reactants[1].whole.mass) + " amu, not the transition state's " +
                    toString(*ts.whole.mass) + " amu",
                "mass");
  }
}

// ln Q of each molecule at each temperature, without translation; an
// oscillator or whole refused is named by its molecule.
std::vector<std::vector<double>> internalLogQ(std::span<const TstMolecule> reactants, const TstMolecule& ts,
                                              std::span<const double> temperatures) {
  std::vector<std::vector<double>> logQ;
  for (std::size_t k = 0; k <= reactants.size(); ++k) {
    const TstMolecule& molecule = k < reactants.size() ? reactants[k] : ts;
    ThermoOptions internal = molecule.whole;
    internal.mass.reset();
    internal.pressure = 1e5;
    try {
      logQ.push_back(logPartitionFunction(molecule.oscillators, temperatures, internal));
    } catch (const Error& refusal) {
      if (refusal.field() == "temperature") throw;
      throw Error(refusal.oscillator(), refusal.reason(), roleOf(k, reactants.size()));
    }
  }
  return logQ;
}

std::optional<EckartBarrier> eckartOf(const TstOptions& options, double barrier, double frequency) {
  if (options.tunnelling != Tunnelling::eckart) return std::nullopt;
  if (!options.reactionEnergy) {
    throw Error(std::nullopt, "Eckart tunnelling needs the reaction energy (products minus reactants)",
                "reactionEnergy");
  }
  const double reaction = wavenumbersOf(*options.reactionEnergy, options.reactionEnergyUnit);
  if (!(barrier > 0)) {
    throw Error(std::nullopt,
                "the barrier " + toString(options.barrier) +
                    " is not above the reactants: an Eckart barrier "
                    "needs a height > 0 from both sides",
                "barrier");
  }
  if (!(barrier - reaction > 0)) {
    throw Error(std::nullopt,
                "the barrier " + toString(options.barrier) + " is not above the products (reaction energy " +
                    toString(*options.reactionEnergy) + "): an Eckart barrier needs a height > 0 from both sides",
                "reactionEnergy");
  }
  return EckartBarrier{barrier, reaction, frequency};
}

}  // namespace

ThermalRateConstants tst(std::span<const TstMolecule> reactants, const TstMolecule& transitionState,
                         std::span<const double> temperatures, const TstOptions& options) {
  if (reactants.size() != 1 && reactants.size() != 2) {
    throw Error(std::nullopt, "a reaction has one reactant or two, not " + std::to_string(reactants.size()),
                "reactants");
  }
  if (options.paths.units() <= 0) {
    throw Error(std::nullopt, "the reaction path degeneracy " + toString(options.paths) + " is not > 0", "paths");
  }
  const bool unimolecular = reactants.size() == 1;
  if (unimolecular && options.barrier.units() < 0) {
    throw Error(std::nullopt,
                "the barrier " + toString(options.barrier) + " is below 0: only a bimolecular barrier is submerged",
                "barrier");
  }
  double frequency = 0;
  if (options.tunnelling != Tunnelling::none) {
    frequency = detail::imaginaryFrequencyFor(options.imaginaryFrequency, options.tunnelling);
  }
  const double barrier = wavenumbersOf(options.barrier, options.barrierUnit);
  const std::optional<EckartBarrier> eckart = eckartOf(options, barrier, frequency);
  checkWholeMolecules(reactants, transitionState);
  const std::vector<std::vector<double>> logQ = internalLogQ(reactants, transitionState, temperatures);

  ThermalRateConstants rates;
  const double logPaths = std::log(toDouble(options.paths));
  for (std::size_t t = 0; t < temperatures.size(); ++t) {
    const double temperature = temperatures[t];
    const double kT = wavenumbersPerKelvin * temperature;
    // ln of L (k T / h) (Q‡ / Q) e^(-E0 / kT), in 1/s.
    double logK = logPaths + std::log(boltzmann * temperature / planck) + logQ.back()[t] - barrier / kT;
    for (std::size_t k = 0; k < reactants.size(); ++k) logK -= logQ[k][t];
    if (!unimolecular) {
      // Q‡/V over QA/V QB/V, a volume in m^3 a molecule: 10^6 cm^3.
      logK += logTranslationPerVolume(toDouble(*transitionState.whole.mass), temperature) -
              logTranslationPerVolume(toDouble(*reactants[0].whole.mass), temperature) -
              logTranslationPerVolume(toDouble(*reactants[1].whole.mass), temperature) + std::log(1e6);
      if (options.concentration == Concentration::mole) logK += std::log(avogadro);
    }
    double kappa = 1;
    if (options.tunnelling == Tunnelling::wigner) kappa = wignerKappa(frequency, temperature);
    if (eckart) kappa = eckartKappa(*eckart, temperature);
    const double kTst = std::exp(logK);
    const double k = std::exp(logK + std::log(kappa));
    if (!std::isfinite(k) || !std::isfinite(kappa) || !(k > 0)) {
      throw Error(std::nullopt, "at " + shortest(temperature) + " K the rate constant passes the range of doubles",
                  "rate");
    }
    rates.temperature.push_back(temperature);
    rates.kTst.push_back(kTst);
    rates.kappa.push_back(kappa);
    rates.k.push_back(k);
  }
  return rates;
}

}  // namespace vibcnt
