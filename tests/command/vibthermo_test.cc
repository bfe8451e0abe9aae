#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_runner.h"

namespace {

// The program starts inside the folder, so the arguments can name the input as plain "mol.txt" and
// the expected messages can quote that short name. The file is written even when the arguments
// point elsewhere, as in the water test, where it is empty and unused.
ProgramRun runVibthermo(const TemporaryDirectory& folder, const std::string& molecule,
                        const std::vector<std::string>& arguments) {
  writeFile(folder.path + "/mol.txt", molecule);
  RunOptions options;
  options.program = VIBTHERMO_BINARY;
  options.workingDirectory = folder.path;
  options.arguments = arguments;
  return runProgram(options);
}

// The fields of the row of temperature `t`, as numbers.
std::vector<double> rowAt(const std::string& table, const std::string& t) {
  std::vector<double> fields;
  // The newline before and the comma after tie the match to a whole first field: "300" finds
  // neither "1300," nor "300.5,". The header, having no newline before it, cannot match.
  const std::size_t at = table.find("\n" + t + ",");
  // An empty result stands for a missing row, which is why callers check for five fields before
  // they index.
  if (at == std::string::npos) return fields;
  const std::string row = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
  // Starting past the first comma leaves out the temperature, so fields[0] is Q and fields[4] is
  // G-H(0). After the last field find gives npos, and npos + 1 wraps to 0, which ends the loop.
  // strtod stops by itself at the next comma.
  for (std::size_t start = row.find(',') + 1; start != 0; start = row.find(',', start) + 1) {
    fields.push_back(std::strtod(row.c_str() + start, nullptr));
  }
  return fields;
}

constexpr double gasConstant = 8.31446261815324;

// Argon, a mass alone: the standard entropy of the tables at 298.15 K and
// 10^5 Pa, 154.846 J/(mol K); H - H(0) = 5/2 RT, Cp = 5/2 R.
TEST(Vibthermo, AnAtomIsItsTranslation) {
  TemporaryDirectory folder;
  const ProgramRun run = runVibthermo(folder, "# argon\nmass 39.948\n", {"--temperatures", "298.15", "mol.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.console.substr(0, run.console.find('\n') + 1),
            "T (K),Q,H-H(0) (kJ/mol),S (J/(mol K)),Cp (J/(mol K)),G-H(0) (kJ/mol)\n");
  const std::vector<double> argon = rowAt(run.console, "298.15");
  ASSERT_EQ(argon.size(), 5U) << run.console;
  EXPECT_NEAR(argon[2], 154.846, 0.002);
  // By hand, 2.5 * 8.31446 * 298.15 / 1000 is about 6.197 kJ/mol; the tolerance of 1e-12 asks the
  // table to print nearly full double precision.
  EXPECT_NEAR(argon[1], 2.5 * gasConstant * 298.15 / 1000, 1e-12);
  EXPECT_NEAR(argon[3], 2.5 * gasConstant, 1e-12);
  // G - H(0) = -RT ln Q is worked out from the printed Q, so this ties two columns of the same row
  // together.
  EXPECT_NEAR(argon[4], -gasConstant * 298.15 * std::log(argon[0]) / 1000, 1e-12);
}

// A harmonic ladder sums in closed form: a soft mode or a hot gas takes no
// longer than any other (the sum of its levels took for ever).
TEST(Vibthermo, AHarmonicOscillatorIsItsClosedForm) {
  TemporaryDirectory folder;
  const ProgramRun run =
      runVibthermo(folder, "harmonic 0.000000000000000001\n1000\n", {"--temperatures", "300,1e11", "mol.txt"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  for (const char* t : {"300", "100000000000"}) {
    const std::vector<double> row = rowAt(run.console, t);
    ASSERT_EQ(row.size(), 5U) << run.console;
    const double kT = 0.6950348004861274 * std::strtod(t, nullptr);
    const double q = 1 / -std::expm1(-1e-18 / kT) / -std::expm1(-1000 / kT);
    EXPECT_NEAR(row[0] / q, 1, 1e-13) << t;
  }
}

// Rotational constants in GHz or MHz and moments in g*cm^2, as spectra and
// tables give them: the same molecule as in cm-1 and amu*A^2.
TEST(Vibthermo, TakesRotationalConstantsInTheirUnits) {
  TemporaryDirectory folder;
  const auto entropy = [&](const std::string& rotation) {
    const ProgramRun run = runVibthermo(folder, "mass 18.010565\n1595 3657 3756\n" + rotation + "\n",
                                        {"--temperatures", "298.15", "mol.txt"});
    EXPECT_EQ(run.exitStatus, 0) << rotation << ": " << run.errors;
    const std::vector<double> row = rowAt(run.console, "298.15");
    return row.size() > 2 ? row[2] : 0.0;
  };
  // 835.84 GHz is 27.88062133304234... cm-1, and so on.
  const double inWavenumbers = entropy("top A=27.880621333042 B=14.521712884452 C=9.277751743841 classical sigma=2");
  EXPECT_NEAR(entropy("top A=835.84GHz B=435.35ghz C=278.14GHz classical sigma=2") / inWavenumbers, 1, 1e-12);
  EXPECT_NEAR(entropy("top A=835840MHz B=435350MHz C=278140MHz classical sigma=2") / inWavenumbers, 1, 1e-12);
  // 0.6 amu*A^2 is 9.96323439960e-41 g*cm^2.
  EXPECT_NEAR(
      entropy("linear I=9.96323439960e-41g*cm^2 sigma=2 classical") / entropy("linear I=0.6amu*A^2 sigma=2 classical"),
      1, 1e-12);
  const ProgramRun refused = runVibthermo(folder, "rotor B=1000000GHz\n", {"mol.txt"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.errors.find("mol.txt:1: the B given is no molecule's"), std::string::npos) << refused.errors;
}

// A pressure in the units chemists give it, each exact: the same rows.
TEST(Vibthermo, TakesThePressureInItsUnits) {
  TemporaryDirectory folder;
  const std::string molecule = "mass 18.010565\n1595 3657 3756\n";
  const auto table = [&](const std::string& pressure) {
    const ProgramRun run =
        runVibthermo(folder, molecule, {"--temperatures", "298.15,1000", "--pressure", pressure, "mol.txt"});
    EXPECT_EQ(run.exitStatus, 0) << pressure << ": " << run.errors;
    return run.console;
  };
  EXPECT_EQ(table("1atm"), table("101325"));
  EXPECT_EQ(table("760 Torr"), table("101325"));
  EXPECT_EQ(table("1bar"), table("100000"));
  EXPECT_EQ(table("100KPA"), table("100000"));
  EXPECT_NE(table("1atm"), table("1bar"));
  const ProgramRun refused = runVibthermo(folder, molecule, {"--pressure", "1psi", "mol.txt"});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.errors.substr(0, refused.errors.find('\n') + 1),
            "vibthermo: option '--pressure' takes a number and its unit, if not Pa (Pa, kPa, bar, atm or torr), not "
            "'1psi'\n");
}

// A row's bytes are its temperature's alone, whatever else the list asks;
// and an imaginary mode typed by hand is left out under --imaginary drop.
TEST(Vibthermo, EachTemperatureIsSummedOnItsOwn) {
  TemporaryDirectory folder;
  const std::string molecule =
      "1000\n-480\nhindered B=10.7 V0=1024 fold=3 sigma=3\ntop A=2.65 B=0.66 sigma=6\nmass 30.047\n";
  const ProgramRun list =
      runVibthermo(folder, molecule, {"--imaginary", "drop", "--temperatures", "50,298.15,3000", "mol.txt"});
  EXPECT_EQ(list.exitStatus, 0);
  EXPECT_EQ(list.errors, "vibthermo: mol.txt:2: left out the imaginary mode of -480 cm-1\n");
  std::string alone = list.console.substr(0, list.console.find('\n') + 1);
  for (const char* t : {"50", "298.15", "3000"}) {
    const ProgramRun one = runVibthermo(folder, molecule, {"--imaginary", "drop", "--temperatures", t, "mol.txt"});
    alone += one.console.substr(one.console.find('\n') + 1);
  }
  EXPECT_EQ(list.console, alone);
}

// Water from its Gaussian output: mass, rotation and frequencies, each
// taken as said; its standard entropy within 0.5 J/(mol K) of the tables'
// 188.83 (harmonic against the true, anharmonic molecule); in calories the
// same numbers over 4.184.
TEST(Vibthermo, AnOutputGivesItsMassRotationAndFrequencies) {
  // Named through a link in the run's folder, whole in the message.
  const std::string output = "fixtures/water_freq.log";
  TemporaryDirectory folder;
  std::filesystem::create_directory_symlink(VIBCNT_FIXTURES, folder.path + "/fixtures");
  const ProgramRun si = runVibthermo(folder, "", {"--temperatures", "298.15,300:500:100", output});
  EXPECT_EQ(si.exitStatus, 0);
  EXPECT_EQ(si.errors, "vibthermo: " + output + ": the mass 18.01056 amu taken for the translation\n" +
                           "vibthermo: " + output +
                           ": the rotation taken as a classical top of 27.874046784725987 14.437945933916723 "
                           "9.51120324714773 cm-1, symmetry number 2\n");
  const std::vector<double> water = rowAt(si.console, "298.15");
  ASSERT_EQ(water.size(), 5U) << si.console;
  EXPECT_NEAR(water[2], 188.83, 0.5);
  for (const char* t : {"300", "400", "500"}) EXPECT_EQ(rowAt(si.console, t).size(), 5U) << t;
  EXPECT_EQ(std::count(si.console.begin(), si.console.end(), '\n'), 5);
  const ProgramRun cal = runVibthermo(folder, "", {"--temperatures", "298.15", "--units", "cal", output});
  EXPECT_EQ(cal.console.substr(0, cal.console.find('\n') + 1),
            "T (K),Q,H-H(0) (kcal/mol),S (cal/(mol K)),Cp (cal/(mol K)),G-H(0) (kcal/mol)\n");
  const std::vector<double> calories = rowAt(cal.console, "298.15");
  ASSERT_EQ(calories.size(), 5U);
  EXPECT_EQ(calories[0], water[0]);
  for (std::size_t k = 1; k < 5; ++k) EXPECT_NEAR(calories[k] * 4.184, water[k], 1e-12 * std::abs(water[k])) << k;
}

// A linear molecule's A is infinite: Gaussian prints it as an overflowed
// field, or one constant under the singular label. Either is the linear
// rotor a zero A gives, S(298.15) = 186.15 J/(mol K) as for the rigid
// rotor's closed form, not the 144.94 of no rotation.
TEST(Vibthermo, ALinearMoleculesRotationIsReadInEitherPrintedForm) {
  std::string water = readFile(std::string(VIBCNT_FIXTURES) + "/water_freq.log");
  const std::string line = " Rotational constants (GHZ):         835.64290   432.83873   285.13870";
  const auto withRotation = [&](const std::string& printed) {
    std::string text = water;
    text.replace(text.find(line), line.size(), printed);
    return text;
  };
  TemporaryDirectory folder;
  std::string first;
  for (const char* printed : {" Rotational constants (GHZ):    0.0000000    59.42000    59.42000",
                              " Rotational constants (GHZ):    ************    59.42000    59.42000",
                              " Rotational constant (GHZ):    59.42000"}) {
    SCOPED_TRACE(printed);
    writeFile(folder.path + "/linear.log", withRotation(printed));
    const ProgramRun run = runVibthermo(folder, "", {"--temperatures", "298.15", "linear.log"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors,
              "vibthermo: linear.log: the mass 18.01056 amu taken for the translation\n"
              "vibthermo: linear.log: the rotation taken as a classical linear rotor of 1.9820378536674195 cm-1, "
              "symmetry number 2\n");
    const std::vector<double> row = rowAt(run.console, "298.15");
    ASSERT_EQ(row.size(), 5U);
    const ProgramRun none = runVibthermo(folder, "", {"--temperatures", "298.15", "--rotation", "none", "linear.log"});
    const std::vector<double> without = rowAt(none.console, "298.15");
    ASSERT_EQ(without.size(), 5U);
    // The classical linear rotor: Q = kT / (sigma hc B), S = R (ln Q + 1),
    // hc/k = 1.438776877... cm K.
    const double q = 298.15 / (1.4387768775039337 * 2 * 1.9820378536674195);
    EXPECT_NEAR(row[2] - without[2], 8.314462618 * (std::log(q) + 1), 1e-9);
    EXPECT_NEAR(row[2], 186.15, 0.01);
    if (first.empty()) first = run.console;
    EXPECT_EQ(run.console, first);
  }
}

TEST(Vibthermo, RefusesWithStatus) {
  const struct {
    std::string molecule;
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  } cases[] = {
      {"1000\n", {"--temperatures", "0", "mol.txt"}, 1, "vibthermo: --temperatures: the temperature 0 is not > 0\n"},
      // The sums have no top: their levels reach 60 kT, and a refusal says so.
      {"top A=6 B=0.00001\n",
       {"--temperatures", "300,3000,1000", "mol.txt"},
       1,
       "vibthermo: mol.txt:1: the rotor has more than 2097152 levels below 60 kT at 3000 K: its constants are those "
       "of a classical rotor\n"},
      {"hindered B=0.001 V0=1 fold=300\n",
       {"--temperatures", "300", "mol.txt"},
       1,
       "vibthermo: mol.txt:1: the hindered rotor's levels below 60 kT at 300 K need more than 1001 basis functions\n"},
      // Every temperature's sums are estimated before the first is made.
      {"levels 100 200 300\n",
       {"--temperatures", "100,200,300", "--max-work", "20", "mol.txt"},
       1,
       "vibthermo: --max-work: at 300 K the sums would take 24 terms in all, more than the 20 allowed\n"},
      // A Morse ladder without end (wexe below 0) is summed until it
      // converges, and its terms are counted so.
      {"morse 2000 -10\n",
       {"--temperatures", "3000", "--max-work", "1", "mol.txt"},
       1,
       "vibthermo: --max-work: at 3000 K the sums would take 259 terms in all, more than the 1 allowed\n"},
      {"1000\n",
       {"--max-work", "0", "mol.txt"},
       2,
       "vibthermo: option '--max-work' takes a whole number of terms from 1 to 2^64 - 1, not '0'\n"
       "vibthermo: try 'vibthermo --help' for more information\n"},
      {"1000\n",
       {"--temperatures", "300:200:10", "mol.txt"},
       1,
       "vibthermo: --temperatures: the range 300:200:10 ends below its start\n"},
      {"1000\n",
       {"--temperatures", "300:400", "mol.txt"},
       1,
       "vibthermo: --temperatures: the range '300:400' is not FROM:TO:STEP\n"},
      {"1000\n", {"--pressure", "-1", "mol.txt"}, 1, "vibthermo: --pressure: the pressure -1 is not > 0\n"},
      {"1000\nmass 0\n", {"mol.txt"}, 1, "vibthermo: mol.txt:2: the mass 0 is not > 0\n"},
      {"1000\nelectronic 1.5\n",
       {"mol.txt"},
       1,
       "vibthermo: mol.txt:2: the electronic degeneracy 1.5 is not a whole number from 1 to 2147483647\n"},
      {"# nothing\n", {"mol.txt"}, 1, "vibthermo: mol.txt: no oscillator is given\n"},
      {"harmonic 10 degeneracy=1000\n",
       {"--temperatures", "300,3000", "mol.txt"},
       1,
       "vibthermo: mol.txt: at 300 K, Q passes the largest double (ln Q = 3061.2877991088108)\n"},
      {"1000\n-480\n",
       {"mol.txt"},
       1,
       "vibthermo: mol.txt:2: the mode of -480 cm-1 is imaginary (a transition state's reaction coordinate): "
       "--imaginary drop leaves it out\n"},

      {"1000\n",
       {"--units", "kelvin", "mol.txt"},
       2,
       "vibthermo: option '--units' takes si or cal, not 'kelvin'\nvibthermo: try 'vibthermo --help' for more "
       "information\n"},
      {"1000\n",
       {"--top", "1000", "mol.txt"},
       2,
       "vibthermo: unknown option '--top'\nvibthermo: try 'vibthermo --help' for more information\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errors);
    TemporaryDirectory folder;
    const ProgramRun run = runVibthermo(folder, c.molecule, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.console, "");
  }
}

}  // namespace
