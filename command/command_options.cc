/*
 * Holds one table of the options of five commands, with the readers that turn each value's text
 * into fields of a CommandLine. A caller looks up a row with optionNamed or flagNamed, which match
 * the name and the command's bit, then calls the row's read with the value and the line. The
 * reader either stores what it read and returns none, or returns the sentence that refuses the
 * value. Values that need only be numbers are checked just for that here; their ranges are left to
 * the command. The table is constant, so the rows handed out stay valid for the whole run.
 */
#include "command/command_options.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "vibcnt/decimal.h"

namespace vibcnt::command {
namespace {

// One bit per command, shifted by its place in the enum: 1, 2, 4, 8 and 16. A row joins them with
// |, so vibtst | vibme is 24.
constexpr Commands vibstates = commandsOf(Command::vibstates);
constexpr Commands vibrrkm = commandsOf(Command::vibrrkm);
constexpr Commands vibthermo = commandsOf(Command::vibthermo);
constexpr Commands vibtst = commandsOf(Command::vibtst);
constexpr Commands vibme = commandsOf(Command::vibme);
// A command added to the enum must be joined here too, or the lookups would not find its -o,
// --help and --version.
constexpr Commands everyCommand = vibstates | vibrrkm | vibthermo | vibtst | vibme;

// "option '--units' takes si or cal, not 'kelvin'"
std::string takes(const OptionValue& value, std::string_view words) {
  return "option '" + std::string(value.option) + "' takes " + std::string(words) + ", not '" + quotedText(value.text) +
         "'";
}

// One of two words, the second setting `flag`.
Refusal eitherWord(const OptionValue& value, std::string_view first, std::string_view second, bool& flag) {
  // The words are compared exactly, so "CAL" is refused where "cal" is taken.
  if (value.text != first && value.text != second) {
    return takes(value, std::string(first) + " or " + std::string(second));
  }
  // The flag is assigned, not just raised: reading "si" after "cal" turns calories off again, so
  // the last word read holds.
  flag = value.text == second;
  return std::nullopt;
}

// A file's or a name's value, which cannot be empty.
Refusal nonEmpty(const OptionValue& value, std::optional<std::string>& into, std::string_view what = "file name") {
  // Checked before the field is touched, so a refusal leaves it as it was. A field that is set
  // therefore never holds an empty name.
  if (value.text.empty()) return "option '" + std::string(value.option) + "' needs a " + std::string(what);
  into = value.text;
  return std::nullopt;
}

// A value that must read as a number, read once and kept with its text.
Refusal numberValue(const OptionValue& value, std::optional<NumberText>& into) {
  NumberText read = numberTextOf(value.text);
  // Only text that is no number at all is refused here. Any other status stays in read.parsed,
  // where the command finds it and can name the quantity in its own refusal.
  if (read.parsed.status == DecimalStatus::notANumber) {
    return "option '" + std::string(value.option) + "' takes a number, not '" + quotedText(value.text) + "'";
  }
  into = std::move(read);
  return std::nullopt;
}

// A unit's name and nothing else: "kcal/mol", "eV".
bool isUnitAlone(const std::string& argument) {
  // A digit put in front lets the splitter judge the argument: "eV" becomes "1eV" and leaves the
  // number "1", so the rest was a unit. "5eV" becomes "15eV" and leaves "15", so it is not a unit
  // alone.
  const std::string withNumber = "1" + argument;
  const WrittenEnergy written = splitEnergyUnit(withNumber);
  // The size test rules out an empty argument, where "1" is the whole text and no unit follows it.
  return written.number == "1" && withNumber.size() > 1;
}

// An energy: its number, and a unit after it with or without a blank.
Refusal energy(const OptionValue& value, std::optional<NumberText>& into, EnergyUnit& unit,
               bool* unitWritten = nullptr) {
  const WrittenEnergy written = splitEnergyUnit(value.text);
  // The unit and unitWritten are stored before the number is checked, the number only after it, so
  // a line whose reading was refused may be half filled.
  unit = written.unit;
  // The split takes characters off only when a unit follows: "50kJ/mol" leaves "50", shorter than
  // the text, while "50" keeps its full length and names none.
  const bool named = written.number.size() != value.text.size();
  if (unitWritten != nullptr) *unitWritten = named;
  // "--barrier 38.4 kcal/mol": the unit is the next argument, which would
  // be read as a file.
  if (!named && value.next != nullptr && isUnitAlone(*value.next)) {
    // The text and the next argument are joined without a blank to show the form that works:
    // "--barrier 38.4kcal/mol".
    std::string said = "option '" + std::string(value.option) + "' takes its unit joined to its number: ";
    said.append(value.option).append(" ").append(value.text).append(quotedText(*value.next));
    return said;
  }
  // Only the number is parsed and kept as the text; its unit travels apart in `unit`, and the two
  // must be used together.
  NumberText read = numberTextOf(std::string(written.number));
  if (read.parsed.status == DecimalStatus::notANumber) {
    // Quotes the argument as it came in, so the reader sees the unit or the "--top=" that was
    // written with the number.
    return "option '" + std::string(value.option) + "' takes a number and its unit, if not cm-1 (" + energyUnitNames() +
           "), not '" + quotedText(value.given) + "'";
  }
  into = std::move(read);
  return std::nullopt;
}

Refusal maxWork(OptionValue& value, CommandLine& line) {
  // A Decimal counts in units, unitsPerOne of them to 1, so the value is whole exactly when its
  // units divide by unitsPerOne without remainder.
  const ParsedDecimal parsed = parseDecimal(value.text);
  const Decimal::Units units = parsed.value.units();
  // The largest count that fits maxWork, held in the type of the units so that the comparison
  // below is made in that type.
  constexpr Decimal::Units largest{~std::uint64_t{0}};
  // The status comes first, so the units of a failed parse decide nothing. Less than one refuses
  // 0, negatives and 0.5; the remainder refuses 1.5. Dividing the units, rather than multiplying
  // the limit, avoids a product that could overflow.
  if (parsed.status != DecimalStatus::ok || units < Decimal::unitsPerOne || units % Decimal::unitsPerOne != 0 ||
      units / Decimal::unitsPerOne > largest) {
    // The refusal uses the word of the command's own help: vibthermo and vibtst limit the terms of
    // sums.
    const bool terms = value.command == Command::vibthermo || value.command == Command::vibtst;
    return std::string("option '--max-work' takes a whole number of ") + (terms ? "terms" : "cell updates") +
           " from 1 to 2^64 - 1, not '" + quotedText(value.text) + "'";
  }
  // The checks above keep the quotient between 1 and 2^64 - 1, so the cast loses nothing.
  line.maxWork = static_cast<std::uint64_t>(units / Decimal::unitsPerOne);
  return std::nullopt;
}

// Shared by three rows, with the command deciding which rules are allowed. vibrrkm and vibme work
// in k(E) and take none or eckart; vibtst takes wigner as well.
Refusal tunnelling(const OptionValue& value, CommandLine& line) {
  const bool microcanonical = value.command == Command::vibrrkm || value.command == Command::vibme;
  const std::string& rule = value.text;
  // "wigner" passes for vibtst because both halves of the bracket are false. For vibrrkm it is
  // refused with its own reason below, while an unknown word gets the plain list.
  if (rule != "none" && rule != "eckart" && (microcanonical || rule != "wigner")) {
    if (microcanonical && rule == "wigner") {
      return std::string(
          "option '--tunnelling' takes none or eckart: Wigner's correction is thermal, with no form in k(E) (vibtst "
          "takes it)");
    }
    return takes(value, microcanonical ? "none or eckart" : "none, wigner or eckart");
  }
  line.tunnelling = rule;
  return std::nullopt;
}

Refusal chebyshevDegrees(OptionValue& value, CommandLine& line) {
  const std::string_view text = value.text;
  // The first comma splits the text. A second one lands in the right half and fails the digit
  // test, so "6,4,2" is refused.
  const std::size_t comma = text.find(',');
  // One or two digits and not zero, which gives 1 to 99. A leading zero is accepted: "04" reads as
  // 4.
  const auto whole = [](std::string_view digits) {
    return !digits.empty() && digits.size() <= 2 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) && digits != "0" &&
           digits != "00";
  };
  // The test for a missing comma is needed: npos + 1 wraps to 0, so both halves of "64" would be
  // the whole text and it would pass as 64,64.
  if (comma == std::string_view::npos || !whole(text.substr(0, comma)) || !whole(text.substr(comma + 1))) {
    return "option '--chebyshev-degrees' takes NT,NP, two whole numbers from 1 to 99, not '" + quotedText(text) + "'";
  }
  // Each half is known to be one or two digits, so std::stoi cannot throw here.
  line.chebyshevDegrees = {std::stoi(value.text.substr(0, comma)), std::stoi(value.text.substr(comma + 1))};
  return std::nullopt;
}

// "760torr" is kept as the number 760 and the unit torr, without converting to Pa. Both fields are
// set only once the number has been accepted.
Refusal pressure(OptionValue& value, CommandLine& line) {
  auto [written, unit] = splitPressureUnit(value.text);
  NumberText read = numberTextOf(std::move(written));
  if (read.parsed.status == DecimalStatus::notANumber) {
    return "option '--pressure' takes a number and its unit, if not Pa (Pa, kPa, bar, atm or torr), not '" +
           quotedText(value.text) + "'";
  }
  line.pressureUnit = unit;
  line.pressure = std::move(read);
  return std::nullopt;
}

// The transition state's imaginary frequency by its magnitude, as its
// file may give the mode: -512.3, 512.3i.
Refusal imaginaryFrequency(OptionValue& value, CommandLine& line) {
  // Edits the value's own text, so numberValue sees, and a refusal quotes, what is left after the
  // "i" and the sign are gone.
  std::string& text = value.text;
  // The suffix goes first, then the sign, so "-512.3i" becomes "512.3".
  if (!text.empty() && (text.back() == 'i' || text.back() == 'I')) text.pop_back();
  // Tested for empty again because a bare "i" has just become empty, and front() needs a
  // character.
  if (!text.empty() && text.front() == '-') text.erase(0, 1);
  return numberValue(value, line.imaginaryFrequency);
}

// The density's window: a width, or auto.
Refusal window(const OptionValue& value, CommandLine& line) {
  // "auto" is no number and numberValue would refuse it, so it is kept as text for the command to
  // recognise.
  if (value.text != "auto") return numberValue(value, line.window);
  line.window = numberTextOf(value.text);
  return std::nullopt;
}

// Returns a Refusal, though it never refuses, so that a flag's row can be a single expression of
// the type `read` needs.
Refusal flag(bool& given) {
  given = true;
  return std::nullopt;
}

// The lookups return the first match, so two rows of the same name must not share a command. An
// empty value name makes a row a flag. Functions that take OptionValue& stand in the table
// directly; those that take a const reference or other arguments need a lambda, since the pointer
// type must match exactly.
constexpr Option options[] = {
    {"--barrier", "", "E0", vibrrkm,
     "the zero-point-corrected threshold (required), in cm-1 or with a unit after it, as --top takes",
     [](OptionValue& v, CommandLine& l) { return energy(v, l.barrier, l.barrierUnit, &l.barrierUnitWritten); }},
    {"--barrier", "", "E0", vibtst,
     "E0 from the reactants' ground level to the TS's (required), in cm-1 or with a unit after it",
     [](OptionValue& v, CommandLine& l) { return energy(v, l.barrier, l.barrierUnit, &l.barrierUnitWritten); }},
    {"--temperatures", "", "LIST", vibthermo,
     "values and ranges FROM:TO:STEP in K, separated by commas (default 298.15,300:3000:100)",
     [](OptionValue& v, CommandLine& l) -> Refusal {
       // The list is stored as written, unparsed.
       l.temperatures = v.text;
       l.temperaturesGiven = true;
       return std::nullopt;
     }},
    {"--temperatures", "", "LIST", vibtst | vibme,
     "values and ranges FROM:TO:STEP in K, separated by commas (required)",
     [](OptionValue& v, CommandLine& l) -> Refusal {
       l.temperatures = v.text;
       // The field has a default, so its text cannot show whether the option was given. This flag
       // does, which matters here because the list is required.
       l.temperaturesGiven = true;
       return std::nullopt;
     }},
    {"--pressures", "", "LIST", vibme,
     "values separated by commas, in Pa or with a unit after each (Pa, kPa, bar, atm, torr); a unit after the last "
     "holds for every value without one (required)",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.pressures, "value"); }},
    {"--top", "", "E", vibstates | vibrrkm,
     "the top of the grid (required), in cm-1 or with a unit after it: 50kJ/mol, 12kcal/mol, 1.5eV, 10000cm-1",
     [](OptionValue& v, CommandLine& l) { return energy(v, l.top, l.topUnit); }},
    {"--cell", "", "CM1", vibstates | vibrrkm | vibme, "the width of a cell of the counts (default 1)",
     [](OptionValue& v, CommandLine& l) -> Refusal {
       // The cell is a plain field with a default, not an optional, so the number is read into a
       // local first. A refusal then leaves the default of 1 in place.
       std::optional<NumberText> cell;
       if (Refusal refusal = numberValue(v, cell)) return refusal;
       l.cell = std::move(*cell);
       return std::nullopt;
     }},
    {"--grain", "", "E", vibme,
     "the grain, a whole number of cells (default the network's, or the least of at least 10 cm-1 that gives at "
     "most 1000 grains below the ceiling)",
     [](OptionValue& v, CommandLine& l) { return energy(v, l.grain, l.grainUnit); }},
    {"--rounding", "", "RULE", vibstates | vibrrkm, "nearest (the default), down or up: how a level goes to a cell",
     [](OptionValue& v, CommandLine& l) -> Refusal {
       // A name that is not a rule yields none, and the line keeps the rounding it had.
       const std::optional<Rounding> rounding = roundingNamed(v.text);
       if (!rounding) return takes(v, "nearest, down or up");
       l.rounding = *rounding;
       return std::nullopt;
     }},
    {"--harmonic", "", "RULE", vibstates | vibrrkm,
     "quantum (the default: the quantum rounded once, its levels its multiples) or levels (each level rounded on "
     "its own)",
     [](OptionValue& v, CommandLine& l) -> Refusal {
       const std::optional<HarmonicRule> rule = harmonicRuleNamed(v.text);
       if (!rule) return takes(v, "quantum or levels");
       l.harmonic = *rule;
       return std::nullopt;
     }},
    {"--step", "", "CM1", vibstates | vibrrkm, "a row every CM1, a whole number of cells (default every cell)",
     [](OptionValue& v, CommandLine& l) { return numberValue(v, l.step); }},
    {"--pressure", "", "P", vibthermo,
     "the standard pressure for the translation, in Pa or with a unit after it: 1atm, 1bar, 760torr, 100kPa "
     "(default 1bar)",
     pressure},
    {"--units", "", "si|cal", vibthermo, "kJ/mol and J/(mol K) (the default), or kcal/mol and cal/(mol K)",
     [](OptionValue& v, CommandLine& l) { return eitherWord(v, "si", "cal", l.calories); }},
    {"--paths", "", "L", vibrrkm | vibtst, "the reaction path degeneracy, a number > 0 (default 1)",
     [](OptionValue& v, CommandLine& l) { return numberValue(v, l.paths); }},
    {"--window", "", "CM1", vibstates,
     "add the density over a window of CM1, an odd number of cells: rho(E) (1/cm-1) and its bracket, rho low and "
     "rho high; auto, at each energy the narrowest at least 10 cm-1 wide whose low side holds 100 states, and its "
     "width as a last column",
     [](OptionValue& v, CommandLine& l) { return window(v, l); }},
    {"--window", "", "CM1", vibrrkm,
     "the reactant's density over a window of CM1, an odd number of cells; auto (the default): at each energy the "
     "narrowest at least 10 cm-1 wide whose low side holds 100 states, at most a tenth of the energy",
     [](OptionValue& v, CommandLine& l) { return window(v, l); }},
    {"--tunnelling", "", "RULE", vibrrkm,
     "none (the default) or eckart: the TS's sum of states weighted by the Eckart barrier's transmission",
     [](OptionValue& v, CommandLine& l) { return tunnelling(v, l); }},
    {"--tunnelling", "", "RULE", vibtst, "none (the default), wigner or eckart",
     [](OptionValue& v, CommandLine& l) { return tunnelling(v, l); }},
    {"--tunnelling", "", "RULE", vibme,
     "none (the default) or eckart: each transition state's sum of states weighted by its Eckart barrier's "
     "transmission (its imaginary frequency from its file)",
     [](OptionValue& v, CommandLine& l) { return tunnelling(v, l); }},
    {"--reaction-energy", "", "DE", vibrrkm | vibtst,
     "products minus reactants, zero points included, with a unit as --barrier takes (required with eckart)",
     [](OptionValue& v, CommandLine& l) { return energy(v, l.reactionEnergy, l.reactionEnergyUnit); }},
    {"--imaginary-frequency", "", "W", vibrrkm | vibtst,
     "the TS's imaginary frequency in cm-1 (default the one its file gives)", imaginaryFrequency},
    {"--concentration", "", "UNIT", vibtst,
     "molecule (the default) or mol: cm3/(molecule s) or cm3/(mol s) for two reactants",
     [](OptionValue& v, CommandLine& l) { return eitherWord(v, "molecule", "mol", l.perMole); }},
    {"--eigenvalues", "", "FILE", vibme, "write the chemically significant eigenvalues",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.eigenvalues); }},
    {"--equilibrium", "", "FILE", vibme, "write each well's equilibrium fraction",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.equilibrium); }},
    {"--fit", "", "FORM", vibtst, "arrhenius or modified: fit k and say so on standard error",
     [](OptionValue& v, CommandLine& l) -> Refusal {
       // vibtst and vibme share the field `fit` but not its words. The row chosen by command
       // decides, so "troe" is refused here and taken by the next row.
       if (v.text != "arrhenius" && v.text != "modified") return takes(v, "arrhenius or modified");
       l.fit = v.text;
       return std::nullopt;
     }},
    {"--fit", "", "FORM", vibme,
     "plog, troe or chebyshev: fit each pair's k(T, P) and say its largest deviation on standard error",
     [](OptionValue& v, CommandLine& l) -> Refusal {
       if (v.text != "plog" && v.text != "troe" && v.text != "chebyshev") return takes(v, "plog, troe or chebyshev");
       l.fit = v.text;
       return std::nullopt;
     }},
    {"--chebyshev-degrees", "", "NT,NP", vibme, "the Chebyshev fit's terms (default 6,4)", chebyshevDegrees},
    {"--yaml", "", "FILE", vibtst, "write the fitted reaction in Cantera's YAML form",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.yaml); }},
    {"--yaml", "", "FILE", vibme, "write the fitted reactions in Cantera's YAML form",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.yaml); }},
    {"--chemkin", "", "FILE", vibtst, "write it as a Chemkin reaction",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.chemkin); }},
    {"--chemkin", "", "FILE", vibme, "write them in Chemkin's form",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.chemkin); }},
    {"--products", "", "NAMES", vibtst, "the products' names, separated by commas (required with --yaml or --chemkin)",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.products, "name"); }},
    {"-o", "", "FILE", everyCommand, "write to FILE, replaced only once it is complete",
     [](OptionValue& v, CommandLine& l) { return nonEmpty(v, l.output); }},
    {"--max-work", "", "N", vibstates | vibrrkm, "refuse a count of more than N cell updates (default 10^12)", maxWork},
    {"--max-work", "", "N", vibthermo, "refuse sums of more than N terms in all (default 10^12)", maxWork},
    {"--max-work", "", "N", vibtst, "refuse a molecule's sums of more than N terms in all (default 10^12)", maxWork},
    {"--max-work", "", "N", vibme,
     "refuse a solve of more than N multiply-adds, or counts of more than N cell updates (default 10^12)", maxWork},
    {"--scale", "", "F", vibstates | vibrrkm | vibthermo | vibtst,
     "multiply every harmonic wavenumber read by F, exactly",
     [](OptionValue& v, CommandLine& l) { return numberValue(v, l.scale); }},
    {"--imaginary", "", "RULE", vibstates | vibthermo, "refuse (the default) or drop: an imaginary mode of an output",
     [](OptionValue& v, CommandLine& l) { return eitherWord(v, "refuse", "drop", l.dropImaginary); }},
    {"--rotation", "", "RULE", vibthermo,
     "auto (the default: an output's overall rotation as a classical rotor) or none (left out)",
     [](OptionValue& v, CommandLine& l) { return eitherWord(v, "auto", "none", l.withoutRotation); }},
    {"--levels", "", "", vibstates,
     "write each oscillator's levels up to the top instead: oscillator,E (cm-1),degeneracy",
     [](OptionValue&, CommandLine& l) { return flag(l.levels); }},
    {"--help", "-h", "", everyCommand, "show this help and exit",
     [](OptionValue&, CommandLine& l) { return flag(l.help); }},
    {"--version", "", "", everyCommand, "show the version and exit",
     [](OptionValue&, CommandLine& l) { return flag(l.version); }},
};

// A row's commands are a set of bits: 24 & 8 is not 0, so a row for vibtst | vibme is taken by
// vibtst, while 24 & 1 is 0 for vibstates.
bool takenBy(const Option& option, Command command) { return (option.commands & commandsOf(command)) != 0; }

}  // namespace

std::span<const Option> commandOptions() { return options; }

const Option* optionNamed(std::string_view name, Command command) {
  for (const Option& option : options) {
    // A flag's value name is empty, so "--levels" is not found here. The command picks among rows
    // of one name: "--fit" for vibme passes over vibtst's row and returns its own.
    if (!option.value.empty() && option.name == name && takenBy(option, command)) return &option;
  }
  return nullptr;
}

// Compares the whole argument, so "--help=x" matches no flag.
const Option* flagNamed(std::string_view argument, Command command) {
  for (const Option& option : options) {
    // Most flags have no alias. Without the test for empty, an empty argument would equal that
    // empty alias and be taken for a flag such as --version.
    const bool named = option.name == argument || (!option.alias.empty() && option.alias == argument);
    if (option.value.empty() && named && takenBy(option, command)) return &option;
  }
  return nullptr;
}

}  // namespace vibcnt::command
