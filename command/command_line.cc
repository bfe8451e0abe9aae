#include "command/command_line.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "vibcnt/decimal.h"

namespace vibcnt::command {

const char* const vibstatesUsage =
    "Usage: vibstates [OPTIONS] --top E [FILE]\n"
    "Counts the vibrational states of the molecule in FILE (or standard input,\n"
    "without FILE or with -) exactly, and writes them as CSV.\n"
    "\n"
    "FILE is a molecule file or the output of a Gaussian or ORCA frequency\n"
    "calculation. A line of a molecule file is bare wavenumbers (a harmonic\n"
    "oscillator each), harmonic W [degeneracy=D], morse WE WEXE [degeneracy=D],\n"
    "levels E1 E2 ..., a rotor: rotor B=CM1, linear B=CM1 or top A=CM1 B=CM1,\n"
    "each [sigma=N] [classical] (a classical top may take C=CM1), or a hindered\n"
    "rotor, hindered B=CM1 V0=CM1 fold=N [sigma=N]; all in cm-1 (vibstates(1)\n"
    "gives every form). # starts a comment.\n"
    "\n"
    "Options:\n"
    "  --top E           the top of the grid (required), in cm-1 or with a unit\n"
    "                    after it: 50kJ/mol, 12kcal/mol, 1.5eV, 10000cm-1\n"
    "  --cell CM1        the width of a cell (default 1)\n"
    "  --rounding RULE   nearest (the default), down or up: how a level goes to a cell\n"
    "  --harmonic RULE   quantum (the default: the quantum rounded once, its levels\n"
    "                    its multiples) or levels (each level rounded on its own)\n"
    "  --step CM1        a row every CM1, a whole number of cells (default every cell)\n"
    "  -o FILE           write to FILE, replaced only once it is complete\n"
    "  --max-work N      refuse a count of more than N cell updates (default 10^12)\n"
    "  --scale F         multiply every harmonic wavenumber read by F, exactly\n"
    "  --imaginary RULE  refuse (the default) or drop: an imaginary mode of an output\n"
    "  --window CM1      add the density over a window of CM1, an odd number of cells:\n"
    "                    rho(E) (1/cm-1) and its bracket, rho low and rho high; auto,\n"
    "                    at each energy the narrowest at least 10 cm-1 wide whose low\n"
    "                    side holds 100 states, and its width as a last column\n"
    "  --levels          write each oscillator's levels up to the top instead:\n"
    "                    oscillator,E (cm-1),degeneracy\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 done; 1 a molecule, grid or file refused, or a write failed;\n"
    "2 a command line it does not understand.\n";

const char* const vibrrkmUsage =
    "Usage: vibrrkm [OPTIONS] --barrier E0 --top E REACTANT TS\n"
    "Computes the RRKM microcanonical rate constants k(E) of a unimolecular\n"
    "reaction from exact counts of the REACTANT's and the transition state TS's\n"
    "states, with the bracket of the grid, and writes them as CSV.\n"
    "\n"
    "REACTANT and TS are read as vibstates reads its FILE (- for standard input);\n"
    "one imaginary mode of the TS, its reaction coordinate, is left out.\n"
    "\n"
    "Options:\n"
    "  --barrier E0      the zero-point-corrected threshold (required), in cm-1 or\n"
    "                    with a unit after it, as --top takes\n"
    "  --top E           the top of the grid (required), in cm-1 or with a unit\n"
    "  --cell CM1        the width of a cell (default 1)\n"
    "  --rounding RULE   nearest (the default), down or up: how a level goes to a cell\n"
    "  --harmonic RULE   quantum (the default) or levels, as vibstates takes it\n"
    "  --step CM1        a row every CM1, a whole number of cells (default every cell)\n"
    "  --paths L         the reaction path degeneracy, a number > 0 (default 1)\n"
    "  --window CM1      the reactant's density over a window of CM1, an odd number\n"
    "                    of cells; auto (the default): at each energy the narrowest\n"
    "                    at least 10 cm-1 wide whose low side holds 100 states, at\n"
    "                    most a tenth of the energy\n"
    "  --tunnelling RULE none (the default) or eckart: the TS's sum of states\n"
    "                    weighted by the Eckart barrier's transmission\n"
    "  --reaction-energy DE  products minus reactants, zero points included, with a\n"
    "                    unit as --barrier takes (required with eckart)\n"
    "  --imaginary-frequency W  the TS's imaginary frequency in cm-1 (default the one\n"
    "                    its file gives)\n"
    "  -o FILE           write to FILE, replaced only once it is complete\n"
    "  --max-work N      refuse a count of more than N cell updates (default 10^12)\n"
    "  --scale F         multiply every harmonic wavenumber read by F, exactly\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 done; 1 a molecule, grid or file refused, or a write failed;\n"
    "2 a command line it does not understand.\n";

const char* const vibthermoUsage =
    "Usage: vibthermo [OPTIONS] [FILE]\n"
    "Computes the partition function Q(T) of the molecule in FILE (or standard\n"
    "input, without FILE or with -) and its thermodynamic functions from its\n"
    "levels, and writes them as CSV.\n"
    "\n"
    "FILE is read as vibstates reads it; a 'mass M' line (amu) adds translation,\n"
    "an 'electronic G' line the ground level's degeneracy.\n"
    "\n"
    "Options:\n"
    "  --temperatures LIST  values and ranges FROM:TO:STEP in K, separated by\n"
    "                       commas (default 298.15,300:3000:100)\n"
    "  --pressure P         the standard pressure for the translation, in Pa or with\n"
    "                       a unit after it: 1atm, 1bar, 760torr, 100kPa (default 1bar)\n"
    "  --units si|cal       kJ/mol and J/(mol K) (the default), or kcal/mol and\n"
    "                       cal/(mol K)\n"
    "  -o FILE              write to FILE, replaced only once it is complete\n"
    "  --scale F            multiply every harmonic wavenumber read by F, exactly\n"
    "  --imaginary RULE     refuse (the default) or drop: an imaginary mode of an output\n"
    "  --rotation RULE      auto (the default: an output's overall rotation as a\n"
    "                       classical rotor) or none (left out)\n"
    "  --max-work N         refuse sums of more than N terms in all (default 10^12)\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 done; 1 a molecule, temperature or file refused, or a write\n"
    "failed; 2 a command line it does not understand.\n";

const char* const vibtstUsage =
    "Usage: vibtst [OPTIONS] --barrier E0 --temperatures LIST REACTANT [REACTANT2] TS\n"
    "Computes thermal rate constants k(T) by transition-state theory from the\n"
    "partition functions of the REACTANT (or two) and the transition state TS,\n"
    "with a tunnelling correction, and writes them as CSV.\n"
    "\n"
    "Each file is read as vibthermo reads its FILE (- for standard input); one\n"
    "imaginary mode of the TS, its reaction coordinate, is left out.\n"
    "\n"
    "Options:\n"
    "  --barrier E0         E0 from the reactants' ground level to the TS's\n"
    "                       (required), in cm-1 or with a unit after it\n"
    "  --temperatures LIST  values and ranges FROM:TO:STEP in K (required)\n"
    "  --paths L            the reaction path degeneracy, a number > 0 (default 1)\n"
    "  --tunnelling RULE    none (the default), wigner or eckart\n"
    "  --reaction-energy DE products minus reactants, zero points included, with a\n"
    "                       unit as --barrier takes (required with eckart)\n"
    "  --imaginary-frequency W  the TS's imaginary frequency in cm-1 (default the\n"
    "                       one its file gives)\n"
    "  --concentration UNIT molecule (the default) or mol: cm3/(molecule s) or\n"
    "                       cm3/(mol s) for two reactants\n"
    "  --fit FORM           arrhenius or modified: fit k and say so on standard error\n"
    "  --yaml FILE          write the fitted reaction in Cantera's YAML form\n"
    "  --chemkin FILE       write it as a Chemkin reaction\n"
    "  --products NAMES     the products' names, separated by commas (required with\n"
    "                       --yaml or --chemkin)\n"
    "  -o FILE              write to FILE, replaced only once it is complete\n"
    "  --scale F            multiply every harmonic wavenumber read by F, exactly\n"
    "  --max-work N         refuse a molecule's sums of more than N terms in all\n"
    "                       (default 10^12)\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 done; 1 a molecule, barrier, temperature or file refused, or a\n"
    "write failed; 2 a command line it does not understand.\n";

const char* const vibmeUsage =
    "Usage: vibme [OPTIONS] --temperatures LIST --pressures LIST NETWORK\n"
    "Solves the energy-grained master equation of the network of wells,\n"
    "transition states and products in NETWORK under collisions with its bath\n"
    "gas, and writes the phenomenological rate constants k(T, P) as CSV.\n"
    "\n"
    "NETWORK has a line for each well, product, barrier, the bath and the energy\n"
    "transfer (vibme(1) gives every form); each molecule file it names is read\n"
    "as vibstates reads its FILE, from the network file's folder (- reads the\n"
    "network from standard input, its files from the working folder).\n"
    "\n"
    "Options:\n"
    "  --temperatures LIST  values and ranges FROM:TO:STEP in K (required)\n"
    "  --pressures LIST     values separated by commas, in Pa or with a unit after\n"
    "                       each (Pa, kPa, bar, atm, torr); a unit after the last\n"
    "                       holds for every value without one (required)\n"
    "  --cell CM1           the counts' cell (default 1)\n"
    "  --grain E            the grain, a whole number of cells (default the\n"
    "                       network's, or the least of at least 10 cm-1 that gives\n"
    "                       at most 1000 grains below the ceiling)\n"
    "  --tunnelling RULE    none (the default) or eckart: each transition state's\n"
    "                       sum of states weighted by its Eckart barrier's\n"
    "                       transmission (its imaginary frequency from its file)\n"
    "  --eigenvalues FILE   write the chemically significant eigenvalues\n"
    "  --equilibrium FILE   write each well's equilibrium fraction\n"
    "  --fit FORM           plog, troe or chebyshev: fit each pair's k(T, P) and say\n"
    "                       its largest deviation on standard error\n"
    "  --chebyshev-degrees NT,NP  the Chebyshev fit's terms (default 6,4)\n"
    "  --yaml FILE          write the fitted reactions in Cantera's YAML form\n"
    "  --chemkin FILE       write them in Chemkin's form\n"
    "  -o FILE              write to FILE, replaced only once it is complete\n"
    "  --max-work N         refuse a solve of more than N multiply-adds, or counts\n"
    "                       of more than N cell updates (default 10^12)\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 done; 1 a network, molecule or file refused, a write failed, or\n"
    "a condition without rate constants (named on standard error, the others\n"
    "written); 2 a command line it does not understand.\n";

namespace {

// A value that must read as a number: the command line's own check.
std::optional<std::string> needNumber(std::string_view option, const std::string& value) {
  if (parseDecimal(value).status == DecimalStatus::notANumber) {
    return "option '" + std::string(option) + "' takes a number, not '" + quotedText(value) + "'";
  }
  return std::nullopt;
}

}  // namespace

std::pair<std::string, PressureUnit> splitPressureUnit(const std::string& text) {
  constexpr std::pair<std::string_view, PressureUnit> spellings[] = {{"kpa", PressureUnit::kilopascal},
                                                                     {"pa", PressureUnit::pascal},
                                                                     {"bar", PressureUnit::bar},
                                                                     {"atm", PressureUnit::atmosphere},
                                                                     {"torr", PressureUnit::torr}};
  std::string lower = text;
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (const auto& [name, unit] : spellings) {
    if (lower.size() > name.size() && lower.compare(lower.size() - name.size(), name.size(), name) == 0) {
      std::string number = text.substr(0, text.size() - name.size());
      while (!number.empty() && number.back() == ' ') number.pop_back();
      return {number, unit};
    }
  }
  return {text, PressureUnit::pascal};
}

namespace {

// A unit's name and nothing else: "kcal/mol", "eV".
bool isUnitAlone(const std::string& argument) {
  const std::string withNumber = "1" + argument;
  const WrittenEnergy written = splitEnergyUnit(withNumber);
  return written.number == "1" && withNumber.size() > 1;
}

}  // namespace

double pascalsOf(Decimal pressure, PressureUnit unit) {
  if (unit == PressureUnit::pascal) return toDouble(pressure);
  long double numerator = 1;
  long double denominator = 1;
  switch (unit) {
    case PressureUnit::pascal: break;
    case PressureUnit::kilopascal: numerator = 1000; break;
    case PressureUnit::bar: numerator = 100000; break;
    case PressureUnit::atmosphere: numerator = 101325; break;
    case PressureUnit::torr: numerator = 101325, denominator = 760; break;
  }
  return static_cast<double>(static_cast<long double>(pressure.units()) * numerator /
                             (denominator * static_cast<long double>(Decimal::unitsPerOne)));
}

ReadNumber readNumber(std::string_view text, std::string_view what) {
  const ParsedDecimal parsed = parseDecimal(text);
  if (parsed.status == DecimalStatus::ok) return {true, parsed.value, {}};
  return {false, {}, refusalOf(parsed.status, text, what)};
}

std::optional<std::string> readCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                                           Command command) {
  const bool rrkm = command == Command::vibrrkm;
  const bool thermo = command == Command::vibthermo;
  const bool tst = command == Command::vibtst;
  const bool me = command == Command::vibme;
  bool sawInput = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      if (rrkm || tst) {
        if (line.inputs.size() == (rrkm ? 2U : 3U)) {
          return std::string(rrkm ? "only REACTANT and TS" : "only REACTANT, REACTANT2 and TS") +
                 " may be given, not also '" + quotedText(argument) + "'";
        }
        line.inputs.push_back(argument);
        continue;
      }
      if (sawInput)
        return "only one FILE may be given: '" + quotedText(line.input) + "' and '" + quotedText(argument) + "'";
      line.input = argument;
      sawInput = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      line.help = true;
      continue;
    }
    if (argument == "--version") {
      line.version = true;
      continue;
    }
    if (argument == "--levels" && command == Command::vibstates) {
      line.levels = true;
      continue;
    }
    // The option and its value, given in one argument or in two.
    std::string option = argument;
    std::optional<std::string> value;
    if (argument.rfind("--", 0) == 0) {
      const std::size_t equals = argument.find('=');
      if (equals != std::string::npos) {
        option = argument.substr(0, equals);
        value = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {
      option = argument.substr(0, 2);
      value = argument.substr(2);
    }
    const bool grid = option == "--cell" || option == "--top" || option == "--step" || option == "--rounding" ||
                      option == "--max-work" || option == "--window" || option == "--harmonic";
    const bool common =
        option == "-o" || option == "--max-work" || (option == "--scale" && !me) || (grid && !thermo && !tst && !me);
    const bool tunnels = option == "--tunnelling" || option == "--reaction-energy" || option == "--imaginary-frequency";
    const bool own = rrkm     ? option == "--barrier" || option == "--paths" || tunnels
                     : thermo ? option == "--imaginary" || option == "--temperatures" || option == "--pressure" ||
                                    option == "--units" || option == "--rotation"
                     : me ? option == "--temperatures" || option == "--pressures" || option == "--cell" ||
                                option == "--grain" || option == "--eigenvalues" || option == "--equilibrium" ||
                                option == "--fit" || option == "--chebyshev-degrees" || option == "--yaml" ||
                                option == "--chemkin" || option == "--tunnelling"
                     : tst ? option == "--barrier" || option == "--paths" || tunnels || option == "--temperatures" ||
                                 option == "--concentration" || option == "--fit" || option == "--yaml" ||
                                 option == "--chemkin" || option == "--products"
                           : option == "--imaginary";
    if (!common && !own) return "unknown option '" + quotedText(option) + "'";
    if (!value) {
      if (i + 1 == arguments.size()) return "option '" + quotedText(option) + "' needs a value";
      value = arguments[++i];
    }
    if (option == "-o") {
      if (value->empty()) return "option '-o' needs a file name";
      line.output = *value;
    } else if (option == "--max-work") {
      const ParsedDecimal parsed = parseDecimal(*value);
      const Decimal::Units units = parsed.value.units();
      constexpr Decimal::Units largest{~std::uint64_t{0}};
      if (parsed.status != DecimalStatus::ok || units < Decimal::unitsPerOne || units % Decimal::unitsPerOne != 0 ||
          units / Decimal::unitsPerOne > largest) {
        return std::string("option '--max-work' takes a whole number of ") +
               (thermo || tst ? "terms" : "cell updates") + " from 1 to 2^64 - 1, not '" + quotedText(*value) + "'";
      }
      line.maxWork = static_cast<std::uint64_t>(units / Decimal::unitsPerOne);
    } else if (option == "--imaginary") {
      if (*value != "refuse" && *value != "drop") {
        return "option '--imaginary' takes refuse or drop, not '" + quotedText(*value) + "'";
      }
      line.dropImaginary = *value == "drop";
    } else if (option == "--harmonic") {
      const std::optional<HarmonicRule> rule = harmonicRuleNamed(*value);
      if (!rule) return "option '--harmonic' takes quantum or levels, not '" + quotedText(*value) + "'";
      line.harmonic = *rule;
    } else if (option == "--rotation") {
      if (*value != "auto" && *value != "none") {
        return "option '--rotation' takes auto or none, not '" + quotedText(*value) + "'";
      }
      line.withoutRotation = *value == "none";
    } else if (option == "--units") {
      if (*value != "si" && *value != "cal") {
        return "option '--units' takes si or cal, not '" + quotedText(*value) + "'";
      }
      line.calories = *value == "cal";
    } else if (option == "--temperatures") {
      line.temperatures = *value;
      line.temperaturesGiven = true;
    } else if (option == "--tunnelling") {
      const bool microcanonical = rrkm || me;
      if (*value != "none" && *value != "eckart" && (microcanonical || *value != "wigner")) {
        return microcanonical && *value == "wigner"
                   ? std::string(
                         "option '--tunnelling' takes none or eckart: Wigner's correction is thermal, with no "
                         "form in k(E) (vibtst takes it)")
                   : "option '--tunnelling' takes " +
                         std::string(microcanonical ? "none or eckart" : "none, wigner or eckart") + ", not '" +
                         quotedText(*value) + "'";
      }
      line.tunnelling = *value;
    } else if (option == "--concentration") {
      if (*value != "molecule" && *value != "mol") {
        return "option '--concentration' takes molecule or mol, not '" + quotedText(*value) + "'";
      }
      line.perMole = *value == "mol";
    } else if (option == "--fit" && me) {
      if (*value != "plog" && *value != "troe" && *value != "chebyshev") {
        return "option '--fit' takes plog, troe or chebyshev, not '" + quotedText(*value) + "'";
      }
      line.fit = *value;
    } else if (option == "--chebyshev-degrees") {
      const std::size_t comma = value->find(',');
      const auto whole = [](std::string_view text) {
        return !text.empty() && text.size() <= 2 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) && text != "0" &&
               text != "00";
      };
      if (comma == std::string::npos || !whole(std::string_view(*value).substr(0, comma)) ||
          !whole(std::string_view(*value).substr(comma + 1))) {
        return "option '--chebyshev-degrees' takes NT,NP, two whole numbers from 1 to 99, not '" + quotedText(*value) +
               "'";
      }
      line.chebyshevDegrees = {std::stoi(value->substr(0, comma)), std::stoi(value->substr(comma + 1))};
    } else if (option == "--fit") {
      if (*value != "arrhenius" && *value != "modified") {
        return "option '--fit' takes arrhenius or modified, not '" + quotedText(*value) + "'";
      }
      line.fit = *value;
    } else if (option == "--yaml" || option == "--chemkin" || option == "--products") {
      if (value->empty()) return "option '" + option + "' needs a " + (option == "--products" ? "name" : "file name");
      (option == "--yaml" ? line.yaml : option == "--chemkin" ? line.chemkin : line.products) = *value;
    } else if (option == "--eigenvalues" || option == "--equilibrium") {
      if (value->empty()) return "option '" + option + "' needs a file name";
      (option == "--eigenvalues" ? line.eigenvalues : line.equilibrium) = *value;
    } else if (option == "--pressures") {
      if (value->empty()) return "option '--pressures' needs a value";
      line.pressures = *value;
    } else if (option == "--rounding") {
      const std::optional<Rounding> rounding = roundingNamed(*value);
      if (!rounding) return "option '--rounding' takes nearest, down or up, not '" + quotedText(*value) + "'";
      line.rounding = *rounding;
    } else {
      const bool energy =
          option == "--top" || option == "--barrier" || option == "--reaction-energy" || option == "--grain";
      if (energy) {
        // A unit after the number, with or without a blank between.
        const WrittenEnergy written = splitEnergyUnit(*value);
        (option == "--top"       ? line.topUnit
         : option == "--barrier" ? line.barrierUnit
         : option == "--grain"   ? line.grainUnit
                                 : line.reactionEnergyUnit) = written.unit;
        const bool unitWritten = written.number.size() != value->size();
        if (option == "--barrier") line.barrierUnitWritten = unitWritten;
        // "--barrier 38.4 kcal/mol": the unit is the next argument, which
        // would be read as a file.
        if (!unitWritten && i + 1 < arguments.size() && isUnitAlone(arguments[i + 1])) {
          std::string said = "option '" + option + "' takes its unit joined to its number: ";
          said.append(option).append(" ").append(*value).append(quotedText(arguments[i + 1]));
          return said;
        }
        *value = std::string(written.number);
      }
      if (option == "--pressure") {
        auto [number, unit] = splitPressureUnit(*value);
        if (parseDecimal(number).status == DecimalStatus::notANumber) {
          return "option '--pressure' takes a number and its unit, if not Pa (Pa, kPa, bar, atm or torr), not '" +
                 quotedText(*value) + "'";
        }
        line.pressureUnit = unit;
        *value = number;
      }
      if (option == "--imaginary-frequency") {
        // Its magnitude, as the TS's file gives the mode: -512.3, 512.3i.
        if (!value->empty() && (value->back() == 'i' || value->back() == 'I')) value->pop_back();
        if (!value->empty() && value->front() == '-') value->erase(0, 1);
      }
      const bool automatic = option == "--window" && *value == "auto";
      if (auto refusal = automatic ? std::nullopt : needNumber(option, *value)) {
        if (!energy) return refusal;
        return "option '" + option + "' takes a number and its unit, if not cm-1 (" + energyUnitNames() + "), not '" +
               quotedText(arguments[i]) + "'";
      }
      if (option == "--cell") line.cell = *value;
      if (option == "--top") line.top = *value;
      if (option == "--step") line.step = *value;
      if (option == "--scale") line.scale = *value;
      if (option == "--window") line.window = *value;
      if (option == "--barrier") line.barrier = *value;
      if (option == "--paths") line.paths = *value;
      if (option == "--reaction-energy") line.reactionEnergy = *value;
      if (option == "--imaginary-frequency") line.imaginaryFrequency = *value;
      if (option == "--pressure") line.pressure = *value;
      if (option == "--grain") line.grain = *value;
    }
  }
  if (line.help || line.version || thermo) return std::nullopt;
  if (me) {
    if (!line.temperaturesGiven) return "option '--temperatures' is required";
    if (!line.pressures) return "option '--pressures' is required";
    if (!sawInput) return "NETWORK is required";
    if ((line.yaml || line.chemkin) && !line.fit) return "option '--fit' is required with --yaml or --chemkin";
    return std::nullopt;
  }
  if (tst) {
    if (!line.barrier) return "option '--barrier' is required";
    if (!line.temperaturesGiven) return "option '--temperatures' is required";
    if (line.inputs.size() < 2) return "REACTANT and TS are required";
    if (std::count(line.inputs.begin(), line.inputs.end(), "-") > 1) {
      return "standard input can be read once: only one file may be '-'";
    }
    if ((line.yaml || line.chemkin) && !line.products)
      return "option '--products' is required with --yaml or --chemkin";
    return std::nullopt;
  }
  if (!line.top) return "option '--top' is required";
  if (rrkm && !line.barrier) return "option '--barrier' is required";
  if (rrkm && line.inputs.size() != 2) return "REACTANT and TS are required";
  if (std::count(line.inputs.begin(), line.inputs.end(), "-") > 1) {
    return "standard input can be read once: only one file may be '-'";
  }
  return std::nullopt;
}

}  // namespace vibcnt::command
