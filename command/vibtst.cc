/*
 * Computes rate constants at each temperature from the reactants' files and the transition
 * state's, which comes last among the inputs. Options are checked before any molecule is read, and
 * the molecules then go to tst() together. If a fit or a mechanism file is asked for, it is made
 * from the finished rates before the table is written, so a failure there leaves no table.
 * Refusals by the library are traced back to the file or option that caused them, which relies on
 * molecules, names and parts sharing one index.
 */
#include "command/vibtst.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/command_report.h"
#include "command/command_run.h"
#include "command/mechanism_file.h"
#include "command/molecule_input.h"
#include "command/state_table.h"
#include "command/temperature_list.h"
#include "vibcnt/arrhenius.h"
#include "vibcnt/decimal.h"
#include "vibcnt/molecule.h"
#include "vibcnt/tst.h"

namespace vibcnt::command {
namespace {

constexpr std::string_view name = "vibtst";

// The reaction's options of the command line, each read as a number; a
// status where one is refused.
std::optional<int> tstOptionsOf(const CommandLine& line, TstOptions& options) {
  ReactionNumbers numbers;
  if (const auto status = reactionNumbersOf(name, line, numbers)) return status;
  numbers.into(options);
  options.barrierUnit = line.barrierUnit;
  options.reactionEnergyUnit = line.reactionEnergyUnit;
  // Any text other than the two named here, including none given, means no tunnelling correction.
  options.tunnelling = line.tunnelling == "wigner"   ? Tunnelling::wigner
                       : line.tunnelling == "eckart" ? Tunnelling::eckart
                                                     : Tunnelling::none;
  options.concentration = line.perMole ? Concentration::mole : Concentration::molecule;
  return std::nullopt;
}

// A refusal of the library's, in the words of the option or file at fault.
int reportRefusal(const Error& refusal, const std::vector<Molecule>& molecules, const std::vector<std::string>& names) {
  const std::string& field = refusal.field();
  // The transition state is the last molecule, so the number of reactants is also its index: with
  // three molecules the reactants are 0 and 1 and the transition state is 2.
  const std::size_t reactants = molecules.size() - 1;
  const std::size_t which = field == "transitionState" ? reactants : field == "secondReactant" ? 1 : 0;
  if (field == "transitionState" || field == "reactant" || field == "secondReactant") {
    std::string said = names[which];
    // The refusal counts oscillators from 0; lines maps that index to the line of the input file
    // it was read from.
    if (refusal.oscillator()) said += ":" + std::to_string(molecules[which].lines[*refusal.oscillator()]);
    report(name, said + ": " + refusal.reason());
  } else if (field == "imaginaryFrequency") {
    report(name, names[reactants] + ": " + refusal.reason() + ": give it with --imaginary-frequency");
  } else if (field == "mass") {
    report(name, refusal.reason());
  } else {
    report(name, optionOf(field) + ": " + refusal.reason());
  }
  return refused;
}

// The fit's line on standard error, and the mechanism's files it writes.
std::optional<int> fitAndWrite(const CommandLine& line, const std::vector<double>& kelvins,
                               const ThermalRateConstants& rates, std::size_t reactants) {
  // With --yaml or --chemkin but no --fit, the modified form is fitted.
  const bool modified = line.fit ? *line.fit == "modified" : true;
  FittedReaction reaction;
  reaction.modified = modified;
  try {
    reaction.fit = fitArrhenius(kelvins, rates.k, modified);
  } catch (const Error& refusal) {
    report(name, "--fit: " + refusal.reason());
    return refused;
  }
  const ArrheniusFit& fit = reaction.fit;
  // Reported before A is converted for a mechanism, so this A is in the units of the table's k,
  // and may differ from the one in the files.
  report(name, "fit: A=" + shortestText(fit.a) + " n=" + shortestText(fit.n) +
                   " Ea=" + shortestText(fit.activationEnergy) + " J/mol, largest deviation " +
                   deviationText(fit.largestDeviation) + "%");
  if (!line.yaml && !line.chemkin) return std::nullopt;

  for (std::size_t k = 0; k < reactants; ++k) {
    const std::string species = speciesNameOf(line.inputs[k]);
    if (species.empty()) {
      report(name, "--products: the reactant '" + quotedText(line.inputs[k]) +
                       "' has no file name a mechanism can use as its species");
      return refused;
    }
    reaction.reactants.push_back(species);
  }
  // Reached only when a mechanism is to be written; products must hold a value by now.
  const std::string& products = *line.products;
  // Splits at commas: for "A,B" start goes 0, 2, 4 and the loop ends past size 3. The <= lets a
  // trailing comma yield an empty last name, which is checked like the others.
  for (std::size_t start = 0; start <= products.size();) {
    // Without a further comma find returns npos, which min turns into the end of the text.
    const std::size_t comma = std::min(products.find(',', start), products.size());
    const std::string product = products.substr(start, comma - start);
    if (!isSpeciesName(product)) {
      report(name, "--products: '" + quotedText(product) + "' is no species name (no blank, '=', '+', '<', '>')");
      return misused;
    }
    reaction.products.push_back(product);
    start = comma + 1;
  }
  // A mechanism's A is per mole: a bimolecular k per molecule is N_A times smaller.
  if (reactants == 2 && !line.perMole) reaction.fit.a *= 6.02214076e23;
  // The deviation is relative, so scaling A leaves it unchanged.
  reaction.deviation = deviationText(fit.largestDeviation);
  reaction.lowest = *std::min_element(kelvins.begin(), kelvins.end());
  reaction.highest = *std::max_element(kelvins.begin(), kelvins.end());
  // Both texts are built before either file is written. The YAML goes first, and a failed write
  // ends the run before the next file.
  for (const auto& [path, text] :
       {std::pair{line.yaml, yamlOf(reaction)}, std::pair{line.chemkin, chemkinOf(reaction)}}) {
    if (!path) continue;
    if (const auto failed = writeWhole(name, path, text)) return failed;
  }
  return std::nullopt;
}

int runCommand(int argc, char** argv) {
  CommandLine line;
  if (const auto status = readOrAnswer(name, Command::vibtst, argc, argv, line)) return *status;
  std::vector<Decimal> temperatures;
  if (const auto refusal = readTemperatures(line.temperatures, temperatures)) {
    report(name, "--temperatures: " + *refusal);
    return refused;
  }
  TstOptions options;
  if (const auto status = tstOptionsOf(line, options)) return *status;

  // The reactants as vibthermo reads them; the transition state without its
  // reaction coordinate, and with no more than that one imaginary mode.
  const std::size_t reactants = line.inputs.size() - 1;
  // Sized once and never grown, so the pointers and references taken to its elements below stay
  // valid.
  std::vector<Molecule> molecules(line.inputs.size());
  std::vector<std::string> names;
  std::vector<TstMolecule> parts(line.inputs.size());
  for (std::size_t k = 0; k < line.inputs.size(); ++k) {
    const std::string& path = line.inputs[k];
    names.push_back(inputNameOf(path));
    const bool ts = k == reactants;
    // A reactant may have no imaginary mode at all, the transition state at most one.
    if (const auto status = readInput(name, line, path, names[k], ts, molecules[k], ts ? 1 : 0)) return *status;
    parts[k].oscillators = molecules[k].oscillators;
    parts[k].whole.mass = molecules[k].mass;
    parts[k].whole.maxWork = line.maxWork;
    parts[k].whole.electronic = molecules[k].electronicDegeneracy;
    takeWhatTheOutputPrinted(name, molecules[k], names[k], parts[k].whole);
  }
  const Molecule& ts = molecules[reactants];
  // A frequency from the command line wins over the file's. If neither gives one it stays unset,
  // and a refusal over it is answered by reportRefusal with the option to use.
  if (!options.imaginaryFrequency && ts.imaginaryFrequencies.size() == 1) {
    options.imaginaryFrequency = ts.imaginaryFrequencies[0];
  }
  noticeBarrierWithoutUnit(name, line, options.barrier);
  std::vector<const Molecule*> reactantMolecules;
  for (std::size_t k = 0; k < reactants; ++k) reactantMolecules.push_back(&molecules[k]);
  // The input paths without the last, in the same order as reactantMolecules.
  noticeMinimumLike(name, reactantMolecules, {line.inputs.begin(), line.inputs.end() - 1}, ts, line.inputs.back(),
                    names.back());

  std::vector<double> kelvins;
  kelvins.reserve(temperatures.size());
  for (const Decimal temperature : temperatures) kelvins.push_back(toDouble(temperature));
  ThermalRateConstants rates;
  try {
    // The split follows the order of the inputs: all parts but the last are reactants.
    rates = tst(std::span(parts).first(reactants), parts.back(), kelvins, options);
  } catch (const Error& refusal) {
    return reportRefusal(refusal, molecules, names);
  }
  // Any one of the three options brings on the fit; the files cannot be written without it.
  if (line.fit || line.yaml || line.chemkin) {
    if (const auto status = fitAndWrite(line, kelvins, rates, reactants)) return *status;
  }
  // One reactant gives a first-order k, two a bimolecular one. The choice by perMole must agree
  // with the concentration set in tstOptionsOf, or the header would misstate the numbers.
  const std::string unit = reactants == 1 ? "(1/s)" : line.perMole ? "(cm3/(mol s))" : "(cm3/(molecule s))";
  const std::string header = "T (K),k " + unit + ",k TST " + unit + ",kappa\n";
  return writeRows(name, line, header, temperatures.size(), 1, [&](std::string& out, std::size_t t) {
    out += toString(temperatures[t]);
    // Same order as the header: k with tunnelling, k without it, and the factor kappa.
    for (const double value : {rates.k[t], rates.kTst[t], rates.kappa[t]}) {
      out += ',';
      appendShortest(out, value);
    }
    out += '\n';
  });
}

}  // namespace

int runVibtst(int argc, char** argv) { return runGuarded(name, runCommand, argc, argv); }

}  // namespace vibcnt::command
