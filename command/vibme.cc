/*
 * Solves a reaction network's master equation at each pair of temperature and pressure and writes
 * the rate constants as CSV. The options and both lists are checked before the network is read,
 * then the conditions are solved together and their tables built in memory before being written.
 * Solutions lie in one flat vector, temperature outermost, so condition c belongs to temperature c
 * / pressures. A step returns a status where it is refused and that normally ends the run; a
 * failed condition or fit instead leaves its status behind while the remaining files are written.
 */
#include "command/vibme.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "command/command_line.h"
#include "command/command_report.h"
#include "command/command_run.h"
#include "command/mechanism_file.h"
#include "command/molecule_input.h"
#include "command/state_table.h"
#include "command/temperature_list.h"
#include "vibcnt/decimal.h"
#include "vibcnt/falloff.h"
#include "vibcnt/master_equation.h"
#include "vibcnt/network.h"

namespace vibcnt::command {
namespace {

constexpr std::string_view name = "vibme";

// The most pressures one list may give.
constexpr std::size_t mostPressures = 10'000;

// --pressures: values separated by commas, each with its unit or none; a
// unit after the last value holds for every value without one. The
// pressures in Pa, or the reason the list is refused.
//   "1,10atm" -> 101325, 1013250   "100,1bar" -> 100000, 100000
std::optional<std::string> readPressures(const std::string& list, std::vector<double>& pascals) {
  std::vector<std::pair<std::string, std::optional<PressureUnit>>> items;
  // With <=, an empty list or a trailing comma still yields an empty item, which goes on to
  // parseDecimal rather than being dropped. It also means items holds at least one entry when its
  // last is read below.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    auto [number, unit] = splitPressureUnit(item);
    // The number is shorter than its item just where a unit was split off, so the lengths tell a
    // written unit from an assumed one.
    const bool named = number.size() != item.size();
    items.emplace_back(number, named ? std::optional(unit) : std::nullopt);
    // Checked inside the loop, so an overlong list is refused at its first item too many instead
    // of being split to its end.
    if (items.size() > mostPressures) return "more than " + std::to_string(mostPressures) + " pressures";
    start = comma + 1;
  }
  // The last value alone sets the unit for those without one: "2,3bar" gives 200000 and 300000 Pa.
  // In "1bar,5" the last value has no unit, so the 5 is in Pa; the bar is not carried forward.
  const PressureUnit last = items.back().second.value_or(PressureUnit::pascal);
  for (const auto& [number, unit] : items) {
    const ParsedDecimal parsed = parseDecimal(number);
    if (parsed.status != DecimalStatus::ok) return refusalOf(parsed.status, number, "pressure");
    if (parsed.value.units() <= 0) return "the pressure " + quotedText(number) + " is not above 0";
    pascals.push_back(pascalsOf(parsed.value, unit.value_or(last)));
  }
  return std::nullopt;
}

// A library refusal in the words of the option or file at fault.
int reportRefusal(const Error& refusal, const std::string& networkName) {
  const std::string& field = refusal.field();
  // These three fields concern what the network file says, so the message names that file; another
  // field is turned into the option it came from.
  if (field == "well" || field == "barrier" || field == "ceiling") {
    report(name, networkName + ": " + refusal.reason());
  } else {
    report(name, optionOf(field) + ": " + refusal.reason());
  }
  return refused;
}

// The species of an end as an equation names it: a product's name "OH+X"
// is its two fragments.
std::optional<std::vector<std::string>> speciesOf(const std::string& end) {
  std::vector<std::string> species;
  // A name without '+' gives one species. A '+' at either end gives an empty piece, which is put
  // to isSpeciesName like the others.
  for (std::size_t start = 0; start <= end.size();) {
    const std::size_t plus = std::min(end.find('+', start), end.size());
    species.push_back(end.substr(start, plus - start));
    if (!isSpeciesName(species.back())) return std::nullopt;
    start = plus + 1;
  }
  return species;
}

// Each ordered pair's k over the conditions fitted in the form --fit
// names, its deviation said, and the mechanism's files written; a status
// where a fit or a file fails.
std::optional<int> fitAndWrite(const CommandLine& line, const Network& network, const std::vector<double>& kelvins,
                               const std::vector<double>& pascals,
                               const std::vector<MasterEquationSolution>& solutions) {
  const std::size_t wells = network.wells.size();
  // The fits match k to the conditions by position, so a single missing condition would leave a
  // hole in the grid; nothing is fitted unless each one was solved.
  for (std::size_t c = 0; c < solutions.size(); ++c) {
    if (!solutions[c].failure.empty()) {
      report(name, "--fit: the conditions without rate constants leave the fit without its table");
      return refused;
    }
  }
  std::vector<FalloffReaction> reactions;
  for (std::size_t from = 0; from < wells; ++from) {
    // The index `to` runs over the wells and then the products, as the columns of solution.k do.
    // With two wells and one product, to = 2 is products[0], and leaving out from == to makes four
    // reactions.
    for (std::size_t to = 0; to < wells + network.products.size(); ++to) {
      if (to == from) continue;
      const std::string& toName = to < wells ? network.wells[to].name : network.products[to - wells].name;
      const std::string equation = network.wells[from].name + " => " + toName;
      std::vector<double> k;
      k.reserve(solutions.size());
      for (const MasterEquationSolution& solution : solutions) k.push_back(solution.k[from][to]);
      FalloffReaction reaction;
      double deviation = 0;
      try {
        if (*line.fit == "plog") {
          PlogFit fit = fitPlog(kelvins, pascals, k);
          deviation = fit.largestDeviation;
          reaction.rate = std::move(fit.rate);
        } else if (*line.fit == "troe") {
          const TroeFit fit = fitTroe(kelvins, pascals, k);
          deviation = fit.largestDeviation;
          reaction.rate = fit.rate;
        } else {
          // Whatever is neither plog nor troe arrives here, so a new form needs a branch of its
          // own above this one.
          ChebyshevFit fit =
              fitChebyshev(kelvins, pascals, k, line.chebyshevDegrees.first, line.chebyshevDegrees.second);
          deviation = fit.largestDeviation;
          reaction.rate = std::move(fit.rate);
        }
      } catch (const Error& refusal) {
        report(name, "--fit: " + equation + ": " + refusal.reason());
        return refused;
      }
      reaction.deviation = deviationText(deviation);
      report(name, "fit " + equation + ": largest deviation " + reaction.deviation + "%");
      const auto reactant = speciesOf(network.wells[from].name);
      const auto products = speciesOf(toName);
      // Names matter just where a mechanism file is asked for; without one the fits are still made
      // and their deviations reported. The reactant must be a single species, while a product such
      // as "OH+X" may be several.
      if ((line.yaml || line.chemkin) && (!reactant || reactant->size() != 1 || !products)) {
        report(name, "--fit: " + quotedText(reactant ? toName : network.wells[from].name) +
                         " is no species name a mechanism can take (no blank, '=', '<', '>', '!', '#')");
        return refused;
      }
      if (reactant) reaction.reactant = reactant->front();
      if (products) reaction.products = *products;
      reactions.push_back(std::move(reaction));
    }
  }
  // Pressures stay in the order they were given, so the range is searched for rather than read
  // from the ends of the list.
  const auto [lowT, highT] = std::minmax_element(kelvins.begin(), kelvins.end());
  const auto [lowP, highP] = std::minmax_element(pascals.begin(), pascals.end());
  const std::string comment = "k(T, P) of " + quotedName(network.path) + " fitted in the " + *line.fit + " form over " +
                              shortestText(*lowT) + " to " + shortestText(*highT) + " K and " + shortestText(*lowP) +
                              " to " + shortestText(*highP) + " Pa";
  if (line.yaml) {
    // A failure here returns before the Chemkin file is tried.
    if (const auto failed = writeWhole(name, line.yaml, falloffYamlOf(reactions, comment))) return failed;
  }
  if (line.chemkin) {
    if (const auto failed = writeWhole(name, line.chemkin, falloffChemkinOf(reactions, comment))) return failed;
  }
  return std::nullopt;
}

// The master equation's options of the command line: the cell, the
// grain, the work allowed and the tunnelling.
std::optional<int> equationOptionsOf(const CommandLine& line, MasterEquationOptions& options) {
  options.maxWork = line.maxWork;
  options.tunnelling = line.tunnelling == "eckart" ? Tunnelling::eckart : Tunnelling::none;
  const ReadNumber cell = readNumber(line.cell, "cell");
  // Two refusals share this branch: text that does not read as a number brings the reader's own
  // reason, while a number of zero or less gets the message made here.
  if (!cell.ok || cell.value.units() <= 0) {
    report(name, "--cell: " + (cell.ok ? "the cell " + quotedText(line.cell.text) + " is not above 0" : cell.reason));
    return refused;
  }
  options.cell = cell.value;
  if (line.grain) {
    const ReadNumber grain = readNumber(*line.grain, "grain");
    if (!grain.ok || grain.value.units() <= 0) {
      report(name,
             "--grain: " + (grain.ok ? "the grain " + quotedText(line.grain->text) + " is not above 0" : grain.reason));
      return refused;
    }
    // The grain carries a unit and is converted to cm-1, unlike the cell, which is taken as read.
    // Without --grain the option keeps its default.
    options.grain = wavenumbersOf(grain.value, line.grainUnit);
  }
  return std::nullopt;
}

// The network of the command line, each of its molecule files' notices said.
std::optional<int> readNetworkOf(const CommandLine& line, const std::string& networkName, Network& network) {
  try {
    network = readNetworkFile(line.input);
  } catch (const NetworkReadError& refusal) {
    // A line of 0 means the refusal belongs to no one line, so the message reads "file: reason"
    // instead of "file:12: reason".
    report(name,
           networkName + (refusal.line() != 0 ? ":" + std::to_string(refusal.line()) : "") + ": " + refusal.what());
    return refused;
  }

  // What the molecule files' readers noticed, each named by its file and line.
  const auto notice = [&](const std::string& file, const Molecule& molecule) {
    for (const auto& [at, said] : molecule.notices) {
      report(name, quotedName(file) + ":" + std::to_string(at) + ": " + said);
    }
  };
  for (const NetworkWell& well : network.wells) notice(well.file, well.molecule);
  for (const NetworkProduct& product : network.products) {
    // A product may have several fragments, and files[k] must be the file of fragments[k] for a
    // notice to name the right one.
    for (std::size_t k = 0; k < product.files.size(); ++k) notice(product.files[k], product.fragments[k]);
  }
  for (const NetworkBarrier& barrier : network.barriers) notice(barrier.file, barrier.molecule);
  return std::nullopt;
}

// Every condition's solution, solved over the machine's cores.
std::optional<int> solveEach(const Network& network, const std::vector<double>& kelvins,
                             const std::vector<double>& pascals, MasterEquationOptions options,
                             const std::string& networkName, std::vector<MasterEquationSolution>& solutions) {
  const std::size_t conditions = kelvins.size() * pascals.size();
  // hardware_concurrency may return 0, which the clamp raises to 1. The upper bound avoids idle
  // threads: 8 cores with 2 temperatures and 3 pressures give 6. Both lists must be non-empty, as
  // clamp needs its upper bound to be at least 1.
  const unsigned threads =
      static_cast<unsigned>(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, conditions));
  // Set before the equation is constructed, since the constructor takes the options. They were
  // passed by value, so the caller's copy is unchanged.
  options.solvesAtOnce = threads;
  try {
    const MasterEquation equation(network, kelvins, options);
    solutions = equation.solve(kelvins, pascals, threads);
  } catch (const Error& refusal) {
    return reportRefusal(refusal, networkName);
  } catch (const GridTooLarge& refusal) {
    report(name, networkName + ": " + refusal.what());
    return refused;
  }
  return std::nullopt;
}

// The rate constants' table and the significant eigenvalues', each
// condition without rate constants said and the status refused.
int tablesOf(const Network& network, const std::vector<Decimal>& temperatures, std::size_t pressures,
             const std::vector<MasterEquationSolution>& solutions, std::string& table, std::string& eigenvalues) {
  const std::size_t wells = network.wells.size();
  const auto endName = [&](std::size_t j) {
    return j < wells ? network.wells[j].name : network.products[j - wells].name;
  };
  int status = 0;
  table = "T (K),P (Pa),from,to,k (1/s)\n";
  eigenvalues = "T (K),P (Pa),eigenvalue (1/s)\n";
  for (std::size_t c = 0; c < solutions.size(); ++c) {
    const MasterEquationSolution& solution = solutions[c];
    // With 3 pressures, c = 4 is temperature 4 / 3 = 1, the second. The temperature is printed
    // from its exact decimal and the pressure from the solution's double, in Pa.
    const std::string condition = toString(temperatures[c / pressures]) + "," + shortestText(solution.pressure);
    if (!solution.failure.empty()) {
      report(name, "T " + toString(temperatures[c / pressures]) + " K, P " + shortestText(solution.pressure) +
                       " Pa: " + solution.failure + "; no rate constants written for it");
      status = refused;
      // Skips the rows before k or the eigenvalues are read; later conditions are still written,
      // and the status stays refused.
      continue;
    }
    for (std::size_t from = 0; from < wells; ++from) {
      for (std::size_t to = 0; to < solution.k[from].size(); ++to) {
        if (to == from) continue;
        table += condition + "," + network.wells[from].name + "," + endName(to) + "," +
                 shortestText(solution.k[from][to]) + "\n";
      }
    }
    for (const double value : solution.eigenvalues) eigenvalues += condition + "," + shortestText(value) + "\n";
  }
  return status;
}

// Each well's equilibrium fraction at each temperature.
std::string equilibriumTable(const Network& network, const std::vector<Decimal>& temperatures,
                             const std::vector<double>& kelvins) {
  const std::size_t wells = network.wells.size();
  std::string fractions = "T (K),well,fraction\n";
  for (std::size_t t = 0; t < kelvins.size(); ++t) {
    // The fractions depend on the temperature but on no pressure, so there is one row per well and
    // temperature. The products get none.
    const std::vector<double> shares = equilibriumFractions(network, kelvins[t]);
    for (std::size_t w = 0; w < wells; ++w) {
      fractions += toString(temperatures[t]) + "," + network.wells[w].name + "," + shortestText(shares[w]) + "\n";
    }
  }
  return fractions;
}

int runCommand(int argc, char** argv) {
  CommandLine line;
  if (const auto status = readOrAnswer(name, Command::vibme, argc, argv, line)) return *status;
  std::vector<Decimal> temperatures;
  if (const auto refusal = readTemperatures(line.temperatures, temperatures)) {
    report(name, "--temperatures: " + *refusal);
    return refused;
  }
  std::vector<double> pascals;
  if (const auto refusal = readPressures(*line.pressures, pascals)) {
    report(name, "--pressures: " + *refusal);
    return refused;
  }
  MasterEquationOptions options;
  if (const auto status = equationOptionsOf(line, options)) return *status;
  const std::string networkName = inputNameOf(line.input);
  Network network;
  if (const auto status = readNetworkOf(line, networkName, network)) return *status;
  std::vector<double> kelvins;
  kelvins.reserve(temperatures.size());
  // kelvins[i] must stay the double of temperatures[i]: the solver works on the one and the tables
  // print the other by the same index.
  for (const Decimal temperature : temperatures) kelvins.push_back(toDouble(temperature));
  std::vector<MasterEquationSolution> solutions;
  if (const auto status = solveEach(network, kelvins, pascals, options, networkName, solutions)) return *status;
  std::string table;
  std::string eigenvalues;
  int status = tablesOf(network, temperatures, pascals.size(), solutions, table, eigenvalues);
  // A fit refused still leaves the table and the other files written.
  if (line.fit) {
    if (const auto failed = fitAndWrite(line, network, kelvins, pascals, solutions)) status = *failed;
  }
  if (line.eigenvalues) {
    // Unlike a failed fit, a failed write ends the run at once. The rate table goes out last, so
    // it is not written in that case.
    if (const auto failed = writeWhole(name, line.eigenvalues, eigenvalues)) return *failed;
  }
  if (line.equilibrium) {
    if (const auto failed = writeWhole(name, line.equilibrium, equilibriumTable(network, temperatures, kelvins))) {
      return *failed;
    }
  }
  if (const auto failed = writeWhole(name, line.output, table)) return *failed;
  // May still be a refusal although the table was written, from a condition without rate constants
  // or from the fit, whose status replaces the earlier one.
  return status;
}

}  // namespace

int runVibme(int argc, char** argv) { return runGuarded(name, runCommand, argc, argv); }

}  // namespace vibcnt::command
