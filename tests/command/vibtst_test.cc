/*
 * Runs the rate constant programs vibtst and vibrrkm as separate processes and checks their exit
 * status, messages and printed tables. Each run gets a temporary folder: runIn writes the molecule
 * files there, then starts the program with that folder as its working directory, so arguments and
 * messages name files by their short relative names. rowsOf turns the console text back into
 * numbers, which the tests compare with closed forms worked out here from harmonicQ and the
 * physical constants, or with the program's own fit and brackets. The input molecules are shared
 * and constant; a test that needs more files adds them to a copy.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_runner.h"

namespace {

// Runs `program` in `folder` with the files given written there first.
ProgramRun runIn(const TemporaryDirectory& folder, const char* program,
                 const std::vector<std::pair<std::string, std::string>>& files,
                 const std::vector<std::string>& arguments) {
  // The files must exist before the program starts, since the arguments name them relative to the
  // working directory set below.
  for (const auto& [name, text] : files) writeFile(folder.path + "/" + name, text);
  RunOptions options;
  options.program = program;
  options.workingDirectory = folder.path;
  options.arguments = arguments;
  return runProgram(options);
}

// The fields of each row after the header.
std::vector<std::vector<double>> rowsOf(const std::string& table) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(table);
  std::string line;
  // The header is read and dropped, so row 0 of the result is the first temperature or energy.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    // An empty field is a value not known.
    while (std::getline(fields, field, ',')) row.push_back(field.empty() ? NAN : std::strtod(field.c_str(), nullptr));
    // getline yields no last field when a line ends in its separator: "500,2," gives two fields,
    // not three. The NAN added here keeps the column count right when the last value is not known.
    if (line.back() == ',') row.push_back(NAN);
    rows.push_back(row);
  }
  return rows;
}

// These two are in SI units, so that kT/h comes out in 1/s, about 1.04e13 at 500 K; the constant
// in cm-1/K below serves the exponents, whose energies are wavenumbers.
constexpr double boltzmann = 1.380649e-23;
constexpr double planck = 6.62607015e-34;
constexpr double kTPerKelvin = 0.69503480048612740;  // cm-1/K

// The product of 1 / (1 - e^(-w/kT)) over the modes, counted from the zero-point level. At 500 K
// kT is 347.5 cm-1, so a mode of 1000 cm-1 contributes about 1.06. An empty list gives 1; a
// wavenumber of 0 would divide by zero.
double harmonicQ(const std::vector<double>& wavenumbers, double temperature) {
  double q = 1;
  for (const double w : wavenumbers) q /= 1 - std::exp(-w / (kTPerKelvin * temperature));
  return q;
}

// The imaginary mode stands on the second line of ts.txt because the expected message names
// "ts.txt:2". ts2.txt is the same transition state without that mode, for the cases where its
// absence matters.
const std::vector<std::pair<std::string, std::string>> molecules = {
    {"r.txt", "1000 2000\n"}, {"ts.txt", "1500\n-800\n"}, {"ts2.txt", "1500\n"}};

TEST(Vibtst, WritesTheRateConstantsOfTheClosedForm) {
  TemporaryDirectory folder;
  const ProgramRun run = runIn(folder, VIBTST_BINARY, molecules,
                               {"--barrier", "10000cm-1", "--temperatures", "500,1000", "--paths", "3", "--tunnelling",
                                "wigner", "r.txt", "ts.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "vibtst: ts.txt:2: left out the imaginary mode of -800 cm-1\n");
  EXPECT_EQ(run.console.substr(0, run.console.find('\n') + 1), "T (K),k (1/s),k TST (1/s),kappa\n");
  const auto rows = rowsOf(run.console);
  // Without this stop an empty table would pass, as the loop below would check nothing.
  ASSERT_EQ(rows.size(), 2U) << run.console;
  for (const auto& row : rows) {
    const double t = row[0];
    // The 3 is the value given to --paths. Only the real mode of 1500 enters the transition
    // state's Q: the one of -800 is the reaction coordinate and acts through the tunnelling factor
    // alone.
    const double kTst = 3 * boltzmann * t / planck * harmonicQ({1500}, t) / harmonicQ({1000, 2000}, t) *
                        std::exp(-10000 / (kTPerKelvin * t));
    // Wigner's factor takes the size of the imaginary wavenumber over kT: at 500 K u is 800 /
    // 347.5 = 2.302, and kappa 1 + 5.299 / 24 = 1.221.
    const double u = 800 / (kTPerKelvin * t);
    EXPECT_NEAR(row[2] / kTst, 1, 1e-12) << t;
    EXPECT_NEAR(row[3], 1 + u * u / 24, 1e-13) << t;
    // The k column must be the product of the two columns after it.
    EXPECT_NEAR(row[1] / (row[2] * row[3]), 1, 1e-14) << t;
  }
}

// Status 2 goes with a command line that lacks an option or operand, has one too many or uses a
// word outside the choices; status 1 with values or molecules the calculation cannot take.
TEST(Vibtst, RefusesWithStatus) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string firstError;
  } cases[] = {
      {{"--temperatures", "300", "r.txt", "ts.txt"}, 2, "vibtst: option '--barrier' is required\n"},
      {{"--barrier", "1e4", "r.txt", "ts.txt"}, 2, "vibtst: option '--temperatures' is required\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "r.txt"}, 2, "vibtst: REACTANT and TS are required\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "r.txt", "r.txt", "ts.txt", "x"},
       2,
       "vibtst: only REACTANT, REACTANT2 and TS may be given, not also 'x'\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "--tunnelling", "sideways", "r.txt", "ts.txt"},
       2,
       "vibtst: option '--tunnelling' takes none, wigner or eckart, not 'sideways'\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "--concentration", "ppm", "r.txt", "ts.txt"},
       2,
       "vibtst: option '--concentration' takes molecule or mol, not 'ppm'\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "--yaml", "r.yaml", "r.txt", "ts.txt"},
       2,
       "vibtst: option '--products' is required with --yaml or --chemkin\n"},
      {{"--barrier", "1e4", "--temperatures", "0", "r.txt", "ts.txt"},
       1,
       "vibtst: --temperatures: the temperature 0 is not > 0\n"},
      {{"--barrier", "-5", "--temperatures", "300", "r.txt", "ts.txt"},
       1,
       "vibtst: --barrier: the barrier -5 is below 0: only a bimolecular barrier is submerged\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "--tunnelling", "eckart", "r.txt", "ts.txt"},
       1,
       "vibtst: --reaction-energy: Eckart tunnelling needs the reaction energy (products minus reactants)\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "--tunnelling", "eckart", "--reaction-energy", "2e4", "r.txt",
        "ts.txt"},
       1,
       "vibtst: --reaction-energy: the barrier 10000 is not above the products (reaction energy 20000): an Eckart "
       "barrier needs a height > 0 from both sides\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "--tunnelling", "wigner", "r.txt", "ts2.txt"},
       1,
       "vibtst: ts2.txt: wigner tunnelling needs the transition state's imaginary frequency: give it with "
       "--imaginary-frequency\n"},
      {{"--barrier", "1e4", "--temperatures", "300,400", "--fit", "modified", "r.txt", "ts.txt"},
       1,
       "vibtst: --fit: the modified Arrhenius form has 3 parameters and needs as many temperatures, not 2\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "heavy.txt", "ts.txt"},
       1,
       "vibtst: the transition state has no mass where the other has one: a unimolecular reaction's translation "
       "cancels, so give both or neither\n"},
      {{"--barrier", "1e4", "--temperatures", "300", "r.txt", "r.txt", "ts.txt"},
       1,
       "vibtst: the first reactant has no mass: a bimolecular rate constant needs each molecule's translation\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstError);
    TemporaryDirectory folder;
    auto files = molecules;
    // Only the reactant has a mass here, which sets off the refusal of a mass on one side alone.
    files.emplace_back("heavy.txt", "mass 40\n1000 2000\n");
    const ProgramRun run = runIn(folder, VIBTST_BINARY, files, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    // The message is searched for, not compared whole, because other lines may stand around it,
    // such as the notice that an imaginary mode was left out.
    EXPECT_NE(run.errors.find(c.firstError), std::string::npos) << run.errors;
    EXPECT_EQ(run.console, "");
  }
}

// What a chemist gets wrong is said, and the run goes on.
TEST(Vibtst, NoticesABarrierWithoutItsUnitAndATransitionStateLikeAMinimum) {
  // Named through a link in each run's folder, whole in the message.
  const std::string fixtures = "fixtures";
  // An empty notice means that the run must not remark on the transition state: r.txt has two
  // modes and ts2.txt one, as a reaction coordinate requires.
  const struct {
    std::vector<std::string> arguments;
    std::string notice;
  } cases[] = {
      {{"--barrier", "38.4", "r.txt", "ts.txt"},
       "vibtst: --barrier: 38.4 is taken in cm-1 (0.459 kJ/mol, 0.11 kcal/mol); if it is in kJ/mol or kcal/mol, "
       "write the unit after it: 38.4kJ/mol\n"},
      {{"--barrier", "1e4", "r.txt", "r.txt"},
       "vibtst: r.txt: the transition state is the reactant's own file: is it a transition state?\n"},
      {{"--barrier", "1e4", "r.txt", "ts2.txt"}, ""},
      {{"--barrier", "1e4", "three.txt", "ts.txt"},
       "vibtst: ts.txt: the transition state has 1 internal degrees of freedom, the reactant 1: a transition state "
       "has one fewer, its reaction coordinate\n"},
      {{"--barrier", "1e4", fixtures + "/water_freq.log", fixtures + "/water_freq.out"},
       "vibtst: " + fixtures +
           "/water_freq.out: the output has no imaginary mode: is it a minimum rather than a "
           "transition state?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    TemporaryDirectory folder;
    std::filesystem::create_directory_symlink(VIBCNT_FIXTURES, folder.path + "/fixtures");
    auto files = molecules;
    // One mode, the same count as the real modes of ts.txt, so the transition state is not one
    // short of the reactant.
    files.emplace_back("three.txt", "1000\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), {"--temperatures", "300"});
    const ProgramRun run = runIn(folder, VIBTST_BINARY, files, arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The empty notice needs its own branch, since a search for an empty string succeeds in any
    // text.
    if (c.notice.empty()) {
      EXPECT_EQ(run.errors.find("transition state"), std::string::npos) << run.errors;
    } else {
      EXPECT_NE(run.errors.find(c.notice), std::string::npos) << run.errors;
    }
  }
}

TEST(Vibtst, FitsAndSaysHowWell) {
  TemporaryDirectory folder;
  const ProgramRun run =
      runIn(folder, VIBTST_BINARY, molecules,
            {"--barrier", "10000cm-1", "--temperatures", "300:1500:100", "--fit", "arrhenius", "r.txt", "ts.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  const std::string said = "vibtst: fit: A=";
  const std::size_t at = run.errors.find(said);
  ASSERT_NE(at, std::string::npos) << run.errors;
  // Cutting out the one line keeps the searches below from finding "Ea=" or "deviation " in a
  // later message.
  const std::string line = run.errors.substr(at, run.errors.find('\n', at) - at);
  EXPECT_NE(line.find(" n=0 Ea="), std::string::npos) << line;
  // A e^(-Ea/RT) within the deviation it gives at every temperature.
  const double a = std::strtod(line.c_str() + said.size(), nullptr);
  // strtod stops at the first character that is no part of a number, so a unit after the value
  // does no harm.
  const double ea = std::strtod(line.c_str() + line.find("Ea=") + 3, nullptr);
  // The deviation is printed in percent; dividing by 100 makes it the fraction compared below.
  const double deviation = std::strtod(line.c_str() + line.find("deviation ") + 10, nullptr) / 100;
  for (const auto& row : rowsOf(run.console)) {
    // R is in J/(mol K), so Ea is read as J/mol.
    const double fitted = a * std::exp(-ea / (8.31446261815324 * row[0]));
    EXPECT_LE(std::fabs(fitted / row[1] - 1), deviation) << row[0];
  }
}

TEST(Vibrrkm, TunnelsThroughAnEckartBarrier) {
  TemporaryDirectory folder;
  const std::vector<std::pair<std::string, std::string>> files = {{"r.txt", "300 420 530 610 710\n"},
                                                                  {"ts.txt", "400 610 350\n700i\n"}};
  const ProgramRun run = runIn(folder, VIBRRKM_BINARY, files,
                               {"--barrier", "1200cm-1", "--top", "3000", "--cell", "10", "--window", "50",
                                "--tunnelling", "eckart", "--reaction-energy", "200cm-1", "r.txt", "ts.txt"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const auto rows = rowsOf(run.console);
  // From 0 to 3000 in cells of 10 makes 301 rows, so row 100 lies at 1000 cm-1, below the barrier
  // of 1200.
  ASSERT_EQ(rows.size(), 301U);
  // Below the barrier k is above 0, and every bracket holds k.
  EXPECT_GT(rows[100][3], 0);
  // Written as j + 2 < size so that the unsigned count cannot wrap; the last two rows are left
  // out.
  for (std::size_t j = 0; j + 2 < rows.size(); ++j) {
    // A comparison with NAN is false and would fail the checks below, so a k not known is passed
    // over, as is a k of 0. The upper bound in column 5 may be missing by itself and is tested
    // separately.
    if (std::isnan(rows[j][3]) || rows[j][3] == 0) continue;
    EXPECT_LE(rows[j][4], rows[j][3]) << j;
    if (!std::isnan(rows[j][5])) {
      EXPECT_LE(rows[j][3], rows[j][5]) << j;
    }
  }
  const ProgramRun wigner =
      runIn(folder, VIBRRKM_BINARY, files,
            {"--barrier", "1200cm-1", "--top", "3000", "--tunnelling", "wigner", "r.txt", "ts.txt"});
  EXPECT_EQ(wigner.exitStatus, 2);
  // Only the first line is compared. With no newline at all, npos + 1 is 0 and the empty result
  // fails the check.
  EXPECT_EQ(wigner.errors.substr(0, wigner.errors.find('\n') + 1),
            "vibrrkm: option '--tunnelling' takes none or eckart: Wigner's correction is thermal, with no form in "
            "k(E) (vibtst takes it)\n");
}

}  // namespace
