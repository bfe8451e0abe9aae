#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_runner.h"

namespace {

// Runs vibrrkm in a fresh folder holding r.txt and ts.txt.
ProgramRun runVibrrkm(const TemporaryDirectory& folder, const std::string& reactant, const std::string& ts,
                      const std::vector<std::string>& arguments, RunOptions options = {}) {
  writeFile(folder.path + "/r.txt", reactant);
  writeFile(folder.path + "/ts.txt", ts);
  options.program = VIBRRKM_BINARY;
  options.workingDirectory = folder.path;
  options.arguments = arguments;
  return runProgram(options);
}

std::string shortest(double value) {
  char digits[32];
  return {digits, std::to_chars(digits, digits + sizeof digits, value).ptr};
}

// The fields after the three energies of the row at `energy`, or "(none)".
std::string rowAt(const std::string& table, const std::string& energy) {
  std::size_t at = table.find("\n" + energy + ",");
  if (at == std::string::npos) return "(none)";
  for (int field = 0; field < 3; ++field) at = table.find(',', at + 1);
  return table.substr(at + 1, table.find('\n', at + 1) - at - 1);
}

// Levels on the cells: the counts are the enumerations by hand, and k is
// L c W w / (the reactant's states in the window), correctly rounded.
TEST(Vibrrkm, WritesTheRateConstantsOfTheCounts) {
  TemporaryDirectory folder;
  // Reactant 100 and 150 cm-1; transition state 120 cm-1; barrier 200.
  const ProgramRun run = runVibrrkm(folder, "100\n150\n", "harmonic 120\n",
                                    {"--barrier", "200cm-1", "--top", "600", "--cell", "10", "--window", "30",
                                     "--paths", "2", "--step", "100", "r.txt", "ts.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.console.substr(0, run.console.find('\n') + 1),
            "E (cm-1),E (kJ/mol),E (kcal/mol),k(E) (1/s),k low,k high,W(E-E0),rho(E) (1/cm-1),window (cm-1)\n");
  EXPECT_EQ(rowAt(run.console, "100"), "0,0,0,0," + shortest(1.0 / 30) + ",30")
      << "below the barrier; one state, 100, in 90 ... 110";
  // At 300: W(100) = 1 (the ground state; 120 is above); the window 290 to
  // 310 holds 300 (3 x 100) and 300 (2 x 150): 2 states in 30 cm-1.
  const std::string k300 = shortest(2 * 29979245800.0 * 1 * 30 / 2);
  EXPECT_EQ(rowAt(run.console, "300"), k300 + "," + k300 + "," + k300 + ",1," + shortest(2.0 / 30) + ",30");
  // At 400: W(200) = 2 (0, 120); 390 to 410 holds 400 (4 x 100, 100 + 2 x 150): 2 states.
  const std::string k400 = shortest(2 * 29979245800.0 * 2 * 30 / 2);
  EXPECT_EQ(rowAt(run.console, "400"), k400 + "," + k400 + "," + k400 + ",2," + shortest(2.0 / 30) + ",30");
  // The window passes the top at the last cell: k and rho are empty; W(400) is 4.
  EXPECT_EQ(rowAt(run.console, "600"), ",,,4,,30");
}

// A barrier off the cells: k takes the nearest cell, its bracket each side.
TEST(Vibrrkm, BarrierOffTheCellsWidensTheBracket) {
  TemporaryDirectory folder;
  const ProgramRun run = runVibrrkm(
      folder, "100 150\n", "120\n",
      {"--barrier", "2.5kJ/mol", "--top", "600", "--cell", "10", "--window", "30", "--step", "10", "r.txt", "ts.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  // 2.5 kJ/mol is 208.98 cm-1: k and k low from cell 21 (210 cm-1), k
  // high from cell 20.
  EXPECT_EQ(rowAt(run.console, "200").substr(0, 4), "0,0,") << run.console;
  EXPECT_NE(rowAt(run.console, "200").substr(4, 2), "0,") << "k high is above 0 at 200: " << run.console;
  const std::string atBarrier = rowAt(run.console, "210");
  EXPECT_NE(atBarrier.substr(0, 2), "0,") << atBarrier;
  EXPECT_NE(atBarrier.substr(0, 1), ",") << atBarrier;
}

TEST(Vibrrkm, TransitionStateLosesItsReactionCoordinateAndNoMore) {
  // Named through a link in the run's folder, whole in the message.
  const std::string fixtures = "fixtures";
  TemporaryDirectory folder;
  std::filesystem::create_directory_symlink(VIBCNT_FIXTURES, folder.path + "/fixtures");
  const ProgramRun run =
      runVibrrkm(folder, "1000 2000 3000\n", "",
                 {"--barrier", "500", "--top", "5000", "--step", "1000", "r.txt", fixtures + "/formyl_ts.out"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "vibrrkm: " + fixtures + "/formyl_ts.out:16: left out the imaginary mode of -512.33 cm-1\n");
  std::string twice = readFile(folder.path + "/fixtures/formyl_ts.out");
  twice.replace(twice.find("   7:      1100.40 cm**-1"), 25, "   7:      -100.40 cm**-1");
  writeFile(folder.path + "/two.out", twice);
  const ProgramRun refused =
      runVibrrkm(folder, "1000\n", "", {"--barrier", "500", "--top", "5000", "r.txt", "two.out"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(
      refused.errors,
      "vibrrkm: two.out: 2 imaginary modes (lines 16, 17): a transition state has one, its reaction coordinate\n");
  EXPECT_EQ(refused.console, "");
}

TEST(Vibrrkm, RefusesWithStatus) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string firstError;
  } cases[] = {
      {{"--top", "1000", "r.txt", "ts.txt"}, 2, "vibrrkm: option '--barrier' is required\n"},
      {{"--barrier", "10", "--top", "1000", "r.txt"}, 2, "vibrrkm: REACTANT and TS are required\n"},
      {{"--barrier", "10", "--top", "1000", "r.txt", "ts.txt", "x"},
       2,
       "vibrrkm: only REACTANT and TS may be given, not also 'x'\n"},
      {{"--barrier", "10", "--top", "1000", "-", "-"},
       2,
       "vibrrkm: standard input can be read once: only one file may be '-'\n"},
      {{"--barrier", "10", "--top", "1000", "--window", "nan", "r.txt", "ts.txt"},
       2,
       "vibrrkm: --window: the window nan is not finite\n"},
      {{"--barrier", "10", "--top", "1000", "--imaginary", "drop", "r.txt", "ts.txt"},
       2,
       "vibrrkm: unknown option '--imaginary'\n"},
      {{"--barrier", "10", "--top", "1000", "--window", "4", "r.txt", "ts.txt"},
       2,
       "vibrrkm: --window: the window 4 is not an odd whole number of cells of 1 cm-1\n"},
      {{"--barrier", "10", "--top", "1000", "--paths", "0", "r.txt", "ts.txt"},
       1,
       "vibrrkm: --paths: the reaction path degeneracy 0 is not > 0\n"},
      {{"--barrier", "-5", "--top", "1000", "r.txt", "ts.txt"}, 1, "vibrrkm: --barrier: the barrier -5 is below 0\n"},
      {{"--barrier", "38.4kcal/mol", "--top", "10000", "r.txt", "ts.txt"},
       1,
       "vibrrkm: --top: the top 10000 cm-1 is at or below the barrier 38.4 kcal/mol: every k would be 0\n"},
      {{"--barrier", "1000", "--top", "1000", "r.txt", "ts.txt"},
       1,
       "vibrrkm: --top: the top 1000 cm-1 is at or below the barrier 1000 cm-1: every k would be 0\n"},
      {{"--barrier", "1,5", "--top", "1000", "r.txt", "ts.txt"},
       2,
       "vibrrkm: option '--barrier' takes a number and its unit, if not cm-1 (cm-1, 1/cm, kJ/mol, kJ/mole, "
       "kcal/mol, kcal/mole, eV, hartree or Eh), not '1,5'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    TemporaryDirectory folder;
    const ProgramRun run = runVibrrkm(folder, "100\n", "120\n", c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n') + 1), c.firstError);
    EXPECT_EQ(run.console, "");
  }
  TemporaryDirectory folder;
  const ProgramRun badLine =
      runVibrrkm(folder, "100\nharmonic 0\n", "120\n", {"--barrier", "10", "--top", "100", "r.txt", "ts.txt"});
  EXPECT_EQ(badLine.exitStatus, 1);
  EXPECT_EQ(badLine.errors, "vibrrkm: r.txt:2: the wavenumber 0 is not > 0\n");
}

// Units as chemists write them: in any case, kcal/mole, hartree; a unit
// given as an argument of its own, or one not known, refused saying how.
TEST(Vibrrkm, ReadsEnergiesInTheirUnits) {
  TemporaryDirectory folder;
  const auto table = [&](const std::string& barrier, const std::string& top) {
    const ProgramRun run =
        runVibrrkm(folder, "100 150 230 310\n", "120 260 330\n",
                   {"--barrier", barrier, "--top", top, "--cell", "10", "--step", "500", "r.txt", "ts.txt"});
    EXPECT_EQ(run.exitStatus, 0) << barrier << " " << top << ": " << run.errors;
    return run.console;
  };
  EXPECT_EQ(table("1.5kcal/mol", "3000"), table("1.5KCAL/MOLE", "3000cm-1"));
  EXPECT_EQ(table("6kJ/mol", "3000 1/cm"), table("6 kj/mole", "3000"));
  // 0.0137 Eh is 3006.8 cm-1: its top cell is 300, as 3006 cm-1's.
  EXPECT_EQ(table("1000", "0.0137Eh"), table("1000", "3006cm-1"));
  EXPECT_EQ(table("1000", "0.0137 hartree"), table("1000", "3006cm-1"));
  const struct {
    std::vector<std::string> arguments;
    std::string firstError;
  } refusals[] = {
      {{"--barrier", "38.4", "kcal/mol", "--top", "20000", "r.txt", "ts.txt"},
       "vibrrkm: option '--barrier' takes its unit joined to its number: --barrier 38.4kcal/mol\n"},
      {{"--barrier", "38.4kcal", "--top", "20000", "r.txt", "ts.txt"},
       "vibrrkm: option '--barrier' takes a number and its unit, if not cm-1 (cm-1, 1/cm, kJ/mol, kJ/mole, kcal/mol, "
       "kcal/mole, eV, hartree or Eh), not '38.4kcal'\n"},
  };
  for (const auto& c : refusals) {
    const ProgramRun run = runVibrrkm(folder, "100\n", "120\n", c.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n') + 1), c.firstError);
  }
}

// The README's six oscillators at 1 cm-1: the automatic window reads
// wherever a window of 501 cells holds a state above the barrier (k never
// empty, k high finite) and gives k within a factor of 3 of it.
TEST(Vibrrkm, TheAutomaticWindowReadsWhereAWideOneDoes) {
  TemporaryDirectory folder;
  const std::string molecule = "2782.5\n1746.1\n1500.2\nharmonic 1249.6 degeneracy=2\nmorse 2843.2 60.5\n";
  const std::string ts = "2782.5\n1746.1\nharmonic 1149.3 degeneracy=2\nmorse 2843.2 60.5\n";
  const auto table = [&](std::vector<std::string> window) {
    window.insert(window.end(), {"--barrier", "30kcal/mol", "--top", "20000", "r.txt", "ts.txt"});
    const ProgramRun run = runVibrrkm(folder, molecule, ts, window);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    std::vector<std::vector<std::string>> rows;
    std::size_t start = run.console.find('\n') + 1;
    while (start < run.console.size()) {
      const std::size_t end = run.console.find('\n', start);
      std::vector<std::string> fields;
      for (std::size_t at = start; at <= end;) {
        const std::size_t comma = std::min(run.console.find(',', at), end);
        fields.push_back(run.console.substr(at, comma - at));
        at = comma + 1;
      }
      rows.push_back(fields);
      start = end + 1;
    }
    return rows;
  };
  const auto automatic = table({});
  const auto wide = table({"--window", "501"});
  ASSERT_EQ(automatic.size(), wide.size());
  std::size_t compared = 0;
  for (std::size_t j = 0; j < wide.size(); ++j) {
    if (wide[j][3].empty() || std::strtod(wide[j][3].c_str(), nullptr) <= 0) continue;
    SCOPED_TRACE(wide[j][0]);
    ASSERT_FALSE(automatic[j][3].empty());
    EXPECT_FALSE(automatic[j][5].empty());
    const double ratio = std::strtod(automatic[j][3].c_str(), nullptr) / std::strtod(wide[j][3].c_str(), nullptr);
    EXPECT_GT(ratio, 1.0 / 3);
    EXPECT_LT(ratio, 3.0);
    ++compared;
  }
  EXPECT_GT(compared, 8000U);
}

// The reactant's count is held while the transition state's is made: two
// counts that fit the memory only one at a time are refused before the
// first is made, not after it.
TEST(Vibrrkm, RefusesTwoCountsTheMemoryHoldsOnlyOneAtATime) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
  TemporaryDirectory folder;
  RunOptions limited;
  limited.addressSpaceLimit = 700000L << 10;
  const ProgramRun run = runVibrrkm(
      folder, "1000 2000 3000\n", "1000 2000\n",
      {"--top", "1e8", "--step", "1e7", "--barrier", "500cm-1", "--window", "11", "r.txt", "ts.txt"}, limited);
  EXPECT_TRUE(run.exited) << "signal " << run.terminatingSignal;
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors,
            "vibrrkm: --top: a grid of 100000001 cells needs 425000004 bytes, more than the 358400000 bytes of the "
            "share of each of 2 counts held at once in the address-space limit (ulimit -v)\n");
  EXPECT_EQ(run.console, "");
}

// The transition state's name in a notice is quoted as every name is.
TEST(Vibrrkm, NamesTheTransitionStateWithoutAControlByte) {
  TemporaryDirectory folder;
  writeFile(folder.path + "/t\x1b]0;x\x07.txt", "1000 2000 3000\n");
  const ProgramRun run =
      runVibrrkm(folder, "1000 2000 3000\n", "",
                 {"--barrier", "1000cm-1", "--top", "5000", "--step", "5000", "r.txt", "t\x1b]0;x\x07.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors,
            "vibrrkm: t\\x1b]0;x\\x07.txt: the transition state has 3 internal degrees of freedom, the reactant 3: "
            "a transition state has one fewer, its reaction coordinate\n");
}

TEST(Vibrrkm, HelpAndVersion) {
  TemporaryDirectory folder;
  const ProgramRun help = runVibrrkm(folder, "", "", {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.console.rfind("Usage: vibrrkm [OPTIONS] --barrier E0 --top E REACTANT TS\n", 0), 0U);
  const ProgramRun version = runVibrrkm(folder, "", "", {"--version"});
  EXPECT_EQ(version.console.rfind("vibrrkm ", 0), 0U);
}

}  // namespace
