#include "command/vibthermo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/command_report.h"
#include "command/command_run.h"
#include "command/molecule_input.h"
#include "command/state_table.h"
#include "command/temperature_list.h"
#include "vibcnt/molecule.h"
#include "vibcnt/thermo.h"

namespace vibcnt::command {
namespace {

constexpr std::string_view name = "vibthermo";

int runCommand(int argc, char** argv) {
  CommandLine line;
  if (const auto status = readOrAnswer(name, Command::vibthermo, argc, argv, line)) return *status;
  std::vector<Decimal> temperatures;
  if (const auto refusal = readTemperatures(line.temperatures, temperatures)) {
    report(name, "--temperatures: " + *refusal);
    return refused;
  }
  ThermoOptions options;
  options.maxWork = line.maxWork;
  if (line.pressure) {
    const ReadNumber read = readNumber(*line.pressure, "pressure");
    if (!read.ok || read.value.units() <= 0) {
      report(name, "--pressure: " + (read.ok ? "the pressure " + toString(read.value) + " is not > 0" : read.reason));
      return refused;
    }
    options.pressure = pascalsOf(read.value, line.pressureUnit);
  }

  const std::string inputName = inputNameOf(line.input);
  Molecule molecule;
  if (const auto status = readInput(name, line, line.input, inputName, line.dropImaginary, molecule,
                                    static_cast<std::size_t>(-1), ": --imaginary drop leaves it out")) {
    return *status;
  }
  options.mass = molecule.mass;
  options.electronic = molecule.electronicDegeneracy;
  takeWhatTheOutputPrinted(name, molecule, inputName, options, !line.withoutRotation);
  std::vector<double> kelvins;
  kelvins.reserve(temperatures.size());
  for (const Decimal temperature : temperatures) kelvins.push_back(toDouble(temperature));
  Thermochemistry table;
  try {
    table = thermo(molecule.oscillators, kelvins, options);
  } catch (const Error& refusal) {
    // Of the fields, only the work allowed is the command line's; the
    // others are the molecule's own.
    if (refusal.oscillator() || refusal.field() == "maxWork") {
      report(name, refusalText(refusal, inputName, molecule.lines));
    } else {
      report(name, inputName + ": " + refusal.reason());
    }
    return refused;
  }

  // SI's kJ/mol and J/(mol K), or the thermochemical calorie's.
  const double energyUnit = line.calories ? 4184 : 1000;
  const double entropyUnit = line.calories ? 4.184 : 1;
  const char* header = line.calories ? "T (K),Q,H-H(0) (kcal/mol),S (cal/(mol K)),Cp (cal/(mol K)),G-H(0) (kcal/mol)\n"
                                     : "T (K),Q,H-H(0) (kJ/mol),S (J/(mol K)),Cp (J/(mol K)),G-H(0) (kJ/mol)\n";
  return writeRows(name, line, header, temperatures.size(), 1, [&](std::string& out, std::size_t k) {
    out += toString(temperatures[k]);
    for (const double value : {table.q[k], table.enthalpy[k] / energyUnit, table.entropy[k] / entropyUnit,
                               table.heatCapacity[k] / entropyUnit, table.gibbs[k] / energyUnit}) {
      out += ',';
      appendShortest(out, value);
    }
    out += '\n';
  });
}

}  // namespace

int runVibthermo(int argc, char** argv) { return runGuarded(name, runCommand, argc, argv); }

}  // namespace vibcnt::command
