#include "command/command_line.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "command/command_options.h"
#include "vibcnt/decimal.h"

namespace vibcnt::command {

namespace {

// What --help says of each command around its options.
struct CommandUsage {
  Command command;
  const char* head;    // the synopsis and what the command does
  const char* footer;  // the exit statuses
};

constexpr CommandUsage usages[] = {
    {Command::vibstates,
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
     "\n",
     "Exit status: 0 done; 1 a molecule, grid or file refused, or a write failed;\n"
     "2 a command line it does not understand.\n"},
    {Command::vibrrkm,
     "Usage: vibrrkm [OPTIONS] --barrier E0 --top E REACTANT TS\n"
     "Computes the RRKM microcanonical rate constants k(E) of a unimolecular\n"
     "reaction from exact counts of the REACTANT's and the transition state TS's\n"
     "states, with the bracket of the grid, and writes them as CSV.\n"
     "\n"
     "REACTANT and TS are read as vibstates reads its FILE (- for standard input);\n"
     "one imaginary mode of the TS, its reaction coordinate, is left out.\n"
     "\n",
     "Exit status: 0 done; 1 a molecule, grid or file refused, or a write failed;\n"
     "2 a command line it does not understand.\n"},
    {Command::vibthermo,
     "Usage: vibthermo [OPTIONS] [FILE]\n"
     "Computes the partition function Q(T) of the molecule in FILE (or standard\n"
     "input, without FILE or with -) and its thermodynamic functions from its\n"
     "levels, and writes them as CSV.\n"
     "\n"
     "FILE is read as vibstates reads it; a 'mass M' line (amu) adds translation,\n"
     "an 'electronic G' line the ground level's degeneracy.\n"
     "\n",
     "Exit status: 0 done; 1 a molecule, temperature or file refused, or a write\n"
     "failed; 2 a command line it does not understand.\n"},
    {Command::vibtst,
     "Usage: vibtst [OPTIONS] --barrier E0 --temperatures LIST REACTANT [REACTANT2] TS\n"
     "Computes thermal rate constants k(T) by transition-state theory from the\n"
     "partition functions of the REACTANT (or two) and the transition state TS,\n"
     "with a tunnelling correction, and writes them as CSV.\n"
     "\n"
     "Each file is read as vibthermo reads its FILE (- for standard input); one\n"
     "imaginary mode of the TS, its reaction coordinate, is left out.\n"
     "\n",
     "Exit status: 0 done; 1 a molecule, barrier, temperature or file refused, or a\n"
     "write failed; 2 a command line it does not understand.\n"},
    {Command::vibme,
     "Usage: vibme [OPTIONS] --temperatures LIST --pressures LIST NETWORK\n"
     "Solves the energy-grained master equation of the network of wells,\n"
     "transition states and products in NETWORK under collisions with its bath\n"
     "gas, and writes the phenomenological rate constants k(T, P) as CSV.\n"
     "\n"
     "NETWORK has a line for each well, product, barrier, the bath and the energy\n"
     "transfer (vibme(1) gives every form); each molecule file it names is read\n"
     "as vibstates reads its FILE, from the network file's folder (- reads the\n"
     "network from standard input, its files from the working folder).\n"
     "\n",
     "Exit status: 0 done; 1 a network, molecule or file refused, a write failed, or\n"
     "a condition without rate constants (named on standard error, the others\n"
     "written); 2 a command line it does not understand.\n"},
};

}  // namespace

std::string usageOf(Command command) {
  const CommandUsage* usage = usages;
  while (usage->command != command) ++usage;
  // Each option's help beside its name and value, from one column; a
  // longer name puts two blanks between. The help is wrapped at words to
  // lines of at most 79 characters.
  constexpr std::size_t width = 79;
  const std::size_t column = command == Command::vibstates || command == Command::vibrrkm ? 20 : 23;
  std::string text = usage->head;
  text += "Options:\n";
  for (const Option& option : commandOptions()) {
    if ((option.commands & commandsOf(command)) == 0) continue;
    std::string label = "  ";
    if (!option.alias.empty()) label.append(option.alias).append(", ");
    label.append(option.name);
    if (!option.value.empty()) label.append(" ").append(option.value);
    label.append(label.size() < column ? column - label.size() : 2, ' ');
    std::string_view help = option.help;
    std::string lineSoFar = label;
    bool lineEmpty = true;
    while (!help.empty()) {
      const std::size_t space = help.find(' ');
      const std::string_view word = help.substr(0, space);
      help = space == std::string_view::npos ? std::string_view() : help.substr(space + 1);
      if (!lineEmpty && lineSoFar.size() + 1 + word.size() > width) {
        text.append(lineSoFar).append("\n");
        lineSoFar.assign(column, ' ');
      } else if (!lineEmpty) {
        lineSoFar += ' ';
      }
      lineSoFar.append(word);
      lineEmpty = false;
    }
    text.append(lineSoFar).append("\n");
  }
  text.append("\n").append(usage->footer);
  return text;
}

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

NumberText numberTextOf(std::string text) {
  const ParsedDecimal parsed = parseDecimal(text);
  return {std::move(text), parsed};
}

ReadNumber readNumber(std::string_view text, std::string_view what) {
  return readNumber(numberTextOf(std::string(text)), what);
}

ReadNumber readNumber(const NumberText& number, std::string_view what) {
  if (number.parsed.status == DecimalStatus::ok) return {true, number.parsed.value, {}};
  return {false, {}, refusalOf(number.parsed.status, number.text, what)};
}

namespace {

// What the command needs that the line does not give: its required options
// and inputs, and the options that need another.
std::optional<std::string> whatIsMissing(const CommandLine& line, Command command, bool sawInput) {
  if (command == Command::vibthermo) return std::nullopt;
  if (command == Command::vibme) {
    if (!line.temperaturesGiven) return "option '--temperatures' is required";
    if (!line.pressures) return "option '--pressures' is required";
    if (!sawInput) return "NETWORK is required";
    if ((line.yaml || line.chemkin) && !line.fit) return "option '--fit' is required with --yaml or --chemkin";
    return std::nullopt;
  }
  if (command == Command::vibtst) {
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
  if (command == Command::vibrrkm && !line.barrier) return "option '--barrier' is required";
  if (command == Command::vibrrkm && line.inputs.size() != 2) return "REACTANT and TS are required";
  if (std::count(line.inputs.begin(), line.inputs.end(), "-") > 1) {
    return "standard input can be read once: only one file may be '-'";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> readCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                                           Command command) {
  const bool rrkm = command == Command::vibrrkm;
  const bool tst = command == Command::vibtst;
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
    if (const Option* flag = flagNamed(argument, command)) {
      OptionValue none{flag->name, {}, argument, nullptr, command};
      flag->read(none, line);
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
    const Option* known = optionNamed(option, command);
    if (known == nullptr) return "unknown option '" + quotedText(option) + "'";
    if (!value) {
      if (i + 1 == arguments.size()) return "option '" + quotedText(option) + "' needs a value";
      value = arguments[++i];
    }
    OptionValue given{known->name, *value, arguments[i], i + 1 < arguments.size() ? &arguments[i + 1] : nullptr,
                      command};
    if (Refusal refusal = known->read(given, line)) return refusal;
  }
  if (line.help || line.version) return std::nullopt;
  return whatIsMissing(line, command, sawInput);
}

}  // namespace vibcnt::command
