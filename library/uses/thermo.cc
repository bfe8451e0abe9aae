#include "vibcnt/thermo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "library/models/every_model.h"
#include "library/models/level_sums.h"
#include "library/models/rotor_constant.h"
#include "library/models/rotor_levels.h"
#include "library/numbers/cancel_check.h"
#include "vibcnt/tunnelling.h"

namespace vibcnt {
namespace {

// The defined SI constants, CODATA 2018's atomic mass constant.
constexpr double boltzmann = 1.380649e-23;        // J/K
constexpr double planck = 6.62607015e-34;         // J s
constexpr double light = 299792458;               // m/s
constexpr double avogadro = 6.02214076e23;        // 1/mol
constexpr double atomicMass = 1.66053906660e-27;  // kg
constexpr double gasConstant = avogadro * boltzmann;
constexpr double pi = 3.14159265358979323846;
// kT in cm-1 per kelvin, and 1 cm-1 in J/mol.
constexpr double joulesPerMolePerWavenumber = planck * light * 100 * avogadro;

// A quantum rotor's levels up to 60 kT (cm-1), past which a term is below
// e^-60 of the ground level's however many states it has.
detail::RotorLevels rotorLevelsFor(const Oscillator& rotor, double kT) {
  return detail::rotorLevels(rotor, detail::sumsReach(kT));
}

// A quantum rotor, summed over its levels.
bool isRotor(const Oscillator& oscillator) {
  return std::visit([](const auto& kind) { return detail::isQuantumRotor(kind); }, oscillator);
}

void checkPositive(double value, const char* what, const char* field) {
  if (!(value > 0) || !std::isfinite(value)) {
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    throw Error(std::nullopt,
                std::string("the ") + what + " " + std::string(digits, written.ptr) + " is not finite and > 0", field);
  }
}

}  // namespace

namespace {

// The terms one oscillator's sums take at kT, as ThermoOptions::maxWork
// counts them, before any is summed.
double termsOf(const Oscillator& oscillator, double kT) {
  return std::visit([&](const auto& kind) { return detail::sumTerms(kind, kT); }, oscillator);
}

LevelSums sumsOf(const Oscillator& oscillator, double kT, const std::function<bool()>& cancelled) {
  return std::visit([&](const auto& kind) { return detail::partitionSums(kind, kT, cancelled); }, oscillator);
}

}  // namespace

LevelSums levelSums(const Oscillator& oscillator, double kT) { return sumsOf(oscillator, kT, {}); }

namespace {

// What the sums of one temperature give: ln Q, and H(T) - H(0) in J/mol
// and Cp in J/(mol K).
struct WholeSums {
  double logQ;
  double enthalpy;
  double heatCapacity;
};

// A refusal of a rotor's levels in the words of the sums, which have no
// top: the levels are made to 60 kT of the temperature.
Error inSumsWords(std::size_t oscillator, const Error& refusal, double temperature) {
  std::string reason = refusal.reason();
  const std::string top = "below the top";
  if (const std::size_t at = reason.find(top); at != std::string::npos) {
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, temperature);
    reason.replace(at, top.size(), "below 60 kT at " + std::string(digits, written.ptr) + " K");
  }
  return Error(oscillator, reason);
}

// The checked molecule, summed at each temperature.
class MoleculeSums {
 public:
  MoleculeSums(std::span<const Oscillator> oscillators, std::span<const double> temperatures,
               const ThermoOptions& options)
      : oscillators_(oscillators), options_(options) {
    for (std::size_t k = 0; k < oscillators.size(); ++k) {
      try {
        checkOscillator(oscillators[k]);
      } catch (const Error& refusal) {
        throw Error(k, refusal.reason());
      }
    }
    if (options.mass) checkPositive(toDouble(*options.mass), "mass", "mass");
    const std::vector<double>& rotation = options.rotationalConstants;
    if (!rotation.empty() && rotation.size() != 1 && rotation.size() != 3) {
      throw Error(std::nullopt,
                  "the rotation takes one constant (linear) or three (a top), not " + std::to_string(rotation.size()),
                  "rotation");
    }
    for (const double constant : rotation) checkPositive(constant, "rotational constant", "rotation");
    if (options.symmetryNumber < 1) {
      throw Error(std::nullopt, "the symmetry number " + std::to_string(options.symmetryNumber) + " is below 1",
                  "rotation");
    }
    checkPositive(options.pressure, "pressure", "pressure");
    for (const double temperature : temperatures) checkPositive(temperature, "temperature", "temperature");
    checkWork(temperatures);
  }

  // Each temperature's sums are its own: a rotor's levels are made to 60 kT
  // of it (a hindered rotor's solved for it), so that a row of a table is
  // the same whatever other temperatures are asked beside it.
  WholeSums at(double temperature) const {
    const double kT = wavenumbersPerKelvin * temperature;
    double logQ = std::log(static_cast<double>(options_.electronic));
    double mean = 0;
    double variance = 0;
    // A hindered rotor's solve, deep in making its levels, asks it too.
    const detail::CancelScope scope(options_.cancelled);
    for (std::size_t k = 0; k < oscillators_.size(); ++k) {
      if (options_.cancelled && options_.cancelled()) throw Cancelled();
      LevelSums sums;
      if (isRotor(oscillators_[k])) {
        try {
          sums = sumsOf(oscillators_[k], kT, options_.cancelled);
        } catch (const Error& refusal) {
          throw inSumsWords(k, refusal, temperature);
        }
      } else {
        sums = sumsOf(oscillators_[k], kT, options_.cancelled);
      }
      logQ += sums.logQ;
      mean += sums.meanEnergy;
      variance += sums.variance;
    }
    const double rt = gasConstant * temperature;
    WholeSums whole{logQ, mean * joulesPerMolePerWavenumber, gasConstant * variance / (kT * kT)};
    if (options_.mass) {
      // (2 pi m k T / h^2)^(3/2) k T / p.
      const double kTInJoules = boltzmann * temperature;
      whole.logQ +=
          logTranslationPerVolume(toDouble(*options_.mass), temperature) + std::log(kTInJoules / options_.pressure);
      whole.enthalpy += 2.5 * rt;
      whole.heatCapacity += 2.5 * gasConstant;
    }
    const std::vector<double>& rotation = options_.rotationalConstants;
    if (!rotation.empty()) {
      // The classical rotor's Q, and its share of H and Cp, d/2 RT and d/2 R
      // for d degrees of freedom.
      const double sigma = options_.symmetryNumber;
      const double freedom = rotation.size() == 1 ? 2 : 3;
      whole.logQ += rotation.size() == 1 ? std::log(kT / (sigma * rotation[0]))
                                         : std::log(std::sqrt(pi / (rotation[0] * rotation[1] * rotation[2])) / sigma) +
                                               1.5 * std::log(kT);
      whole.enthalpy += freedom / 2 * rt;
      whole.heatCapacity += freedom / 2 * gasConstant;
    }
    return whole;
  }

 private:
  // Every temperature's sums estimated before any is made. A rigid rotor
  // that may pass the most levels a rotor may have is made once at the
  // highest temperature, its largest, so that a rotor refused is refused
  // before the first sum rather than at the temperature that first passes.
  void checkWork(std::span<const double> temperatures) const {
    if (temperatures.empty()) return;
    const double hottestKelvin = *std::max_element(temperatures.begin(), temperatures.end());
    const double hottest = wavenumbersPerKelvin * hottestKelvin;
    for (std::size_t k = 0; k < oscillators_.size(); ++k) {
      const Oscillator& rotor = oscillators_[k];
      if (!isRotor(rotor) || std::holds_alternative<HinderedRotor>(rotor)) continue;
      if (detail::rotorLevelEstimate(rotor, detail::sumsReach(hottest)) < detail::mostRotorLevels / 4.0) continue;
      try {
        static_cast<void>(rotorLevelsFor(rotor, hottest));
      } catch (const Error& refusal) {
        throw inSumsWords(k, refusal, hottestKelvin);
      }
    }
    double work = 0;
    for (const double temperature : temperatures) {
      const double kT = wavenumbersPerKelvin * temperature;
      for (std::size_t k = 0; k < oscillators_.size(); ++k) {
        try {
          work += termsOf(oscillators_[k], kT);
        } catch (const Error& refusal) {
          throw inSumsWords(k, refusal, temperature);
        }
      }
      if (work <= static_cast<double>(options_.maxWork)) continue;
      char digits[32];
      const auto written = std::to_chars(digits, digits + sizeof digits, temperature);
      // A whole number where one holds it exactly enough to read.
      char terms[32];
      const auto termsWritten =
          work < 1e18 ? std::to_chars(terms, terms + sizeof terms, static_cast<std::uint64_t>(std::ceil(work)))
                      : std::to_chars(terms, terms + sizeof terms, work, std::chars_format::general, 3);
      throw Error(std::nullopt,
                  "at " + std::string(digits, written.ptr) + " K the sums would take " +
                      std::string(terms, termsWritten.ptr) + " terms in all, more than the " +
                      std::to_string(options_.maxWork) + " allowed",
                  "maxWork");
    }
  }

  std::span<const Oscillator> oscillators_;
  const ThermoOptions& options_;
};

}  // namespace

std::vector<double> overallRotationOf(std::span<const double> constants) {
  std::vector<double> kept;
  for (const double constant : constants) {
    if (constant > 0 && std::isfinite(constant)) kept.push_back(constant);
  }
  if (kept.size() == 2 && kept[0] == kept[1]) kept.pop_back();
  if (kept.size() != 1 && kept.size() != 3) kept.clear();
  return kept;
}

double logTranslationPerVolume(double mass, double temperature) {
  const double kilograms = mass * atomicMass;
  const double kTInJoules = boltzmann * temperature;
  return 1.5 * std::log(2 * pi * kilograms * kTInJoules / (planck * planck));
}

std::vector<double> logPartitionFunction(std::span<const Oscillator> oscillators, std::span<const double> temperatures,
                                         const ThermoOptions& options) {
  const MoleculeSums sums(oscillators, temperatures, options);
  std::vector<double> logQ;
  logQ.reserve(temperatures.size());
  for (const double temperature : temperatures) logQ.push_back(sums.at(temperature).logQ);
  return logQ;
}

Thermochemistry thermo(std::span<const Oscillator> oscillators, std::span<const double> temperatures,
                       const ThermoOptions& options) {
  const MoleculeSums sums(oscillators, temperatures, options);
  Thermochemistry table;
  for (const double temperature : temperatures) {
    const WholeSums whole = sums.at(temperature);
    const double rt = gasConstant * temperature;
    // A value past the doubles is never written as one: the temperature is
    // refused, saying which.
    if (!std::isfinite(std::exp(whole.logQ)) || !std::isfinite(whole.enthalpy) || !std::isfinite(whole.heatCapacity) ||
        !std::isfinite(whole.logQ)) {
      char digits[32];
      const auto written = std::to_chars(digits, digits + sizeof digits, temperature);
      char logs[32];
      const auto logWritten = std::to_chars(logs, logs + sizeof logs, whole.logQ);
      throw Error(std::nullopt,
                  "at " + std::string(digits, written.ptr) +
                      " K, Q passes the largest double (ln Q = " + std::string(logs, logWritten.ptr) + ")",
                  "temperature");
    }
    table.temperature.push_back(temperature);
    table.q.push_back(std::exp(whole.logQ));
    table.enthalpy.push_back(whole.enthalpy);
    // S = (H - G) / T, with G - H(0) = -RT ln Q.
    table.entropy.push_back(gasConstant * whole.logQ + whole.enthalpy / temperature);
    table.heatCapacity.push_back(whole.heatCapacity);
    table.gibbs.push_back(-rt * whole.logQ);
  }
  return table;
}

}  // namespace vibcnt
