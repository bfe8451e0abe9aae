#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"
#include "vibcnt/grid.h"

// The command lines of vibstates and vibrrkm.
namespace vibcnt::command {

// The commands that read a molecule: vibstates and vibrrkm take the grid's
// options, vibstates one FILE (standard input without it) and --imaginary,
// vibrrkm a REACTANT and a TS, the barrier and the reaction paths;
// vibthermo one FILE, its temperatures, pressure and units, --scale and
// --imaginary, and no grid.
// vibtst its REACTANT, [REACTANT2] and TS, the barrier, the temperatures,
// the tunnelling and the fit.
// vibme one NETWORK, its temperatures and pressures, the cell and grain,
// and the files of its eigenvalues and equilibrium fractions.
enum class Command { vibstates, vibrrkm, vibthermo, vibtst, vibme };

// The units --pressure takes, each an exact rational number of Pa: Pa,
// kPa (1000), bar (10^5), atm (101325) and torr (101325 / 760).
enum class PressureUnit { pascal, kilopascal, bar, atmosphere, torr };

// A pressure in its unit as Pa, the rational applied in long double.
double pascalsOf(Decimal pressure, PressureUnit unit);

// A pressure's unit after its number, in any case, with or without a
// blank; Pa where it names none.
//   "1atm" -> ("1", atm)   "100000" -> ("100000", Pa)
std::pair<std::string, PressureUnit> splitPressureUnit(const std::string& text);

// A number an option gives: its text as given, which messages quote, and
// what it reads as, parsed once where the option is read. The command
// checks its value where a refusal can name what it is ("the cell 0 is
// not > 0").
struct NumberText {
  std::string text;
  ParsedDecimal parsed;
};
NumberText numberTextOf(std::string text);

struct CommandLine {
  NumberText cell = numberTextOf("1");
  std::optional<NumberText> top;
  std::optional<NumberText> step;
  std::optional<std::string> output;
  std::optional<NumberText> scale;    // each harmonic wavenumber is multiplied by it
  std::optional<NumberText> window;   // the density's window, in cm-1, or auto
  std::optional<NumberText> barrier;  // vibrrkm's E0, its unit in barrierUnit
  std::optional<NumberText> paths;
  std::string tunnelling = "none";  // vibrrkm's and vibtst's, as given
  std::optional<NumberText> reactionEnergy;
  std::optional<NumberText> imaginaryFrequency;
  std::optional<std::string> fit;  // arrhenius or modified
  std::optional<std::string> yaml;
  std::optional<std::string> chemkin;
  std::optional<std::string> products;
  std::string temperatures = "298.15,300:3000:100";  // vibthermo's, as given
  std::optional<NumberText> pressure;                // its number; its unit in pressureUnit
  std::optional<std::string> pressures;              // vibme's list, as given
  std::optional<NumberText> grain;                   // vibme's, its number; its unit in grainUnit
  std::optional<std::string> eigenvalues;            // vibme's files
  std::optional<std::string> equilibrium;
  std::string input = "-";                     // vibstates' and vibthermo's FILE
  std::vector<std::string> inputs;             // vibrrkm's and vibtst's REACTANT(s) and TS
  std::uint64_t maxWork = Grid{}.maxWork;      // cell updates the count may take
  std::pair<int, int> chebyshevDegrees{6, 4};  // vibme --chebyshev-degrees NT,NP
  EnergyUnit reactionEnergyUnit = EnergyUnit::wavenumber;
  EnergyUnit grainUnit = EnergyUnit::wavenumber;
  PressureUnit pressureUnit = PressureUnit::pascal;
  EnergyUnit topUnit = EnergyUnit::wavenumber;  // written after the top's number
  EnergyUnit barrierUnit = EnergyUnit::wavenumber;
  Rounding rounding = Rounding::nearest;
  HarmonicRule harmonic = HarmonicRule::quantum;
  bool barrierUnitWritten = false;  // the barrier's text named its unit
  bool perMole = false;             // vibtst --concentration mol
  bool temperaturesGiven = false;
  bool help = false;
  bool version = false;
  bool dropImaginary = false;    // --imaginary drop
  bool calories = false;         // --units cal
  bool withoutRotation = false;  // vibthermo --rotation none
  bool levels = false;           // vibstates --levels: the levels, not the count
};

// Reads the arguments after the program's name: options in any order
// before and after the file, "--opt VALUE" or "--opt=VALUE", "-o FILE" or
// "-oFILE", "--" before a file that starts with "-". Returns the reason
// for the first argument it refuses, or none.
//   {"--top", "5000", "mol.txt"} -> top "5000", input "mol.txt"
//   {"--cell"} -> "option '--cell' needs a value"
std::optional<std::string> readCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                                           Command command = Command::vibstates);

// Reads one number of an option as a Decimal; `what` names it in the
// reason of a refusal ("the cell").
//   "111" -> 111    "inf" -> "the cell inf is not finite"
struct ReadNumber {
  bool ok;
  Decimal value;
  std::string reason;  // when not ok
};
ReadNumber readNumber(std::string_view text, std::string_view what);
// The same of a number as an option gave it, without reading it again.
ReadNumber readNumber(const NumberText& number, std::string_view what);

// The text of a command's --help: its synopsis, its options from the
// table of them (command_options.h), its exit statuses.
std::string usageOf(Command command);

}  // namespace vibcnt::command
