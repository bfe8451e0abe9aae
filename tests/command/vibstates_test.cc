#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_runner.h"
#include "vibcnt/version.h"

namespace {

// Runs vibstates in a fresh folder holding mol.txt with `molecule`.
ProgramRun runVibstates(const TemporaryDirectory& folder, const std::string& molecule,
                        const std::vector<std::string>& arguments, RunOptions options = {}) {
  writeFile(folder.path + "/mol.txt", molecule);
  options.program = VIBSTATES_BINARY;
  options.workingDirectory = folder.path;
  options.arguments = arguments;
  return runProgram(options);
}

// The folder holds exactly these names: no temporary file left behind.
void expectOnly(const TemporaryDirectory& folder, std::vector<std::string> names) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, names);
}

TEST(Vibstates, WritesTheTableOfTheMolecule) {
  TemporaryDirectory folder;
  const ProgramRun run = runVibstates(
      folder, "# name: a test molecule\n111\n\nharmonic 409 degeneracy=2\nmorse 3000 60\nlevels 40 40 95 # ladder\n",
      {"--top", "300", "--step", "50", "mol.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  // 40 twice, 95; 111; 111 + 40 twice; 222; 111 + 95, 222 + 40 twice...
  EXPECT_EQ(run.console,
            "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high\n"
            "0,0,0,1,1,1,1,1\n"
            "50,0.598132828193485,0.1429571769104888,0,0,3,3,3\n"
            "100,1.19626565638697,0.2859143538209776,0,0,4,4,4\n"
            "150,1.7943984845804553,0.42887153073146633,0,0,5,5,5\n"
            "200,2.39253131277394,0.5718287076419551,0,0,7,7,7\n"
            "250,2.9906641409674255,0.7147858845524439,0,0,9,9,9\n"
            "300,3.5887969691609105,0.8577430614629327,0,0,11,11,11\n");
}

// A molecule as chemists paste it: several wavenumbers to a line, keywords
// and names in any case, a byte-order mark, the degeneracy by its name or
// in its place; and two numbers on a line are two wavenumbers, said once
// where the second could have been a degeneracy (whole and below 100).
TEST(Vibstates, ReadsTheMoleculeAsChemistsWriteIt) {
  TemporaryDirectory folder;
  const ProgramRun pasted =
      runVibstates(folder,
                   "\xEF\xBB\xBF"
                   "1167 1249\n1500 1746\n2782 2843 # three lines of two\nMORSE 3000 60 Degeneracy=2\n"
                   "Harmonic 1500 DEGENERACY=2\nmorse 3000 60 2\nlevels 40 40 95\n",
                   {"--top", "10000", "--step", "10000", "mol.txt"});
  EXPECT_EQ(pasted.exitStatus, 0);
  EXPECT_EQ(pasted.errors, "");
  const ProgramRun ambiguous =
      runVibstates(folder, "1167 12\n1500 99\n", {"--top", "10000", "--step", "10000", "mol.txt"});
  EXPECT_EQ(ambiguous.errors,
            "vibstates: mol.txt:1: read as two wavenumbers, 1167 and 12; a wavenumber and its degeneracy are "
            "'harmonic 1167 degeneracy=12'\n");
  const ProgramRun spelled =
      runVibstates(folder,
                   "harmonic 1167\nharmonic 1249\n1500\n1746\n2782\n2843\nmorse 3000 60\nmorse 3000 60\n"
                   "harmonic 1500\nharmonic 1500\nmorse 3000 60 degeneracy=2\nlevels 40 40 95\n",
                   {"--top", "10000", "--step", "10000", "mol.txt"});
  EXPECT_EQ(spelled.exitStatus, 0);
  EXPECT_EQ(spelled.errors, "");
  EXPECT_EQ(pasted.console, spelled.console);
}

// A frequency calculation's output counts as its frequencies typed by hand:
// the last calculation's, the zero modes left out, scaled where asked, an
// imaginary mode refused with the way to leave it out.
TEST(Vibstates, ReadsGaussianAndOrcaOutputsAsTheirFrequencies) {
  // Named through a link in the run's folder: a message names a file as it
  // is given, and a long path is cut in its middle.
  const std::string fixtures = "fixtures";
  const struct {
    std::string output;
    std::vector<std::string> options;
    std::string typed;
    std::string errors;
  } cases[] = {
      {"water_freq.log", {}, "1595.2 3657.05 3756.12\n", ""},
      {"water_freq.out", {}, "1595.2 3657.05 3756.12\n", ""},
      {"water_freq.log", {"--scale", "0.9613"}, "1533.46576 3515.522165 3610.758156\n", ""},
      {"water_freq.out", {"--scale=0.9613"}, "1533.46576 3515.522165 3610.758156\n", ""},
      {"formyl_ts.out",
       {"--imaginary", "drop"},
       "1100.4 2750.8\n",
       "vibstates: " + fixtures + "/formyl_ts.out:16: left out the imaginary mode of -512.33 cm-1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output + (c.options.empty() ? "" : " " + c.options[0]));
    TemporaryDirectory folder;
    std::filesystem::create_directory_symlink(VIBCNT_FIXTURES, folder.path + "/fixtures");
    std::vector<std::string> arguments = {"--cell", "0.01", "--top", "10000", "--step", "250"};
    const std::vector<std::string> grid = arguments;
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(fixtures + "/" + c.output);
    const ProgramRun read = runVibstates(folder, "", arguments);
    EXPECT_EQ(read.exitStatus, 0);
    EXPECT_EQ(read.errors, c.errors);
    std::vector<std::string> typedArguments = grid;
    typedArguments.push_back("mol.txt");
    const ProgramRun typed = runVibstates(folder, c.typed, typedArguments);
    EXPECT_EQ(typed.errors, "");
    EXPECT_EQ(read.console, typed.console);
    EXPECT_NE(read.console.find("\n10000,"), std::string::npos);
  }
  TemporaryDirectory folder;
  std::filesystem::create_directory_symlink(VIBCNT_FIXTURES, folder.path + "/fixtures");
  const ProgramRun transitionState = runVibstates(folder, "", {"--top", "1000", fixtures + "/formyl_ts.out"});
  EXPECT_EQ(transitionState.exitStatus, 1);
  EXPECT_EQ(transitionState.errors, "vibstates: " + fixtures +
                                        "/formyl_ts.out:16: the mode of -512.33 cm-1 is imaginary (a transition "
                                        "state's reaction coordinate): --imaginary drop leaves it out\n");
  const ProgramRun inexact =
      runVibstates(folder, "1000.123456789012\n", {"--top", "1000", "--scale", "0.987654321", "mol.txt"});
  EXPECT_EQ(inexact.exitStatus, 1);
  EXPECT_EQ(inexact.errors,
            "vibstates: mol.txt:1: the wavenumber 1000.123456789012 scaled by 0.987654321 is not held exactly (at most "
            "18 digits after the point)\n");
  const ProgramRun badRule = runVibstates(folder, "1000\n", {"--top", "1000", "--imaginary", "keep", "mol.txt"});
  EXPECT_EQ(badRule.exitStatus, 2);
  EXPECT_EQ(badRule.errors.rfind("vibstates: option '--imaginary' takes refuse or drop, not 'keep'\n", 0), 0U);
}

// --top takes a unit after its number; the top cell is the floor of the
// exact conversion: 50 kJ/mol is 4179.67 cm-1, 1 eV 8065.54, 12 kcal/mol
// 4197.06 (from h, c, N_A and e as SI defines them).
TEST(Vibstates, TopInOtherUnits) {
  const struct {
    std::vector<std::string> top;
    const char* lastCell;
  } cases[] = {
      {{"--top", "50kJ/mol"}, "\n4179,"},   {{"--top=50 kJ/mol"}, "\n4179,"},   {{"--top", "1eV"}, "\n8065,"},
      {{"--top", "12kcal/mol"}, "\n4197,"}, {{"--top", "4179cm-1"}, "\n4179,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top.back());
    TemporaryDirectory folder;
    std::vector<std::string> arguments = c.top;
    arguments.push_back("mol.txt");
    const ProgramRun run = runVibstates(folder, "100\n", arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, "");
    const std::size_t last = run.console.rfind('\n', run.console.size() - 2);
    EXPECT_EQ(run.console.compare(last, std::strlen(c.lastCell), c.lastCell), 0) << run.console.substr(last);
  }
}

TEST(Vibstates, BracketsLevelsBetweenCellsAndLeavesAnUnboundedHighEmpty) {
  TemporaryDirectory folder;
  // 1.5 cm-1 on cells of 1: nearest 2, down 1, up 2; 0.6 rounds down to cell 0.
  const ProgramRun run = runVibstates(folder, "1.5\n0.6\n", {"--top", "3", "mol.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors,
            "vibstates: mol.txt:2: rounded down, this oscillator has a level in cell 0 that repeats without end: G "
            "high has no finite value\n");
  EXPECT_EQ(run.console,
            "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high\n"
            "0,0,0,1,1,1,1,\n"
            "1,0.011962656563869701,0.0028591435382097755,1,1,2,2,\n"
            "2,0.023925313127739403,0.005718287076419551,2,2,4,4,\n"
            "3,0.0358879696916091,0.008577430614629327,2,2,6,6,\n");
}

// --window adds the density over a window and its bracket. 1.5 cm-1 goes
// to cell 2 rounded to the nearest or up (G and G low 1, 1, 2, 2, 3) and to
// cell 1 rounded down (G high 1 ... 5); a window of three cells at cell j
// is (G(j + 1) - G(j - 2)) / 3, its low bound G low(j + 1) - G high(j - 2)
// and its high bound G high(j + 1) - G low(j - 2), over 3, rounded down and
// up. The true states of each window, 2 of the levels 0, 1.5, 3, 4.5, lie
// within.
TEST(Vibstates, WindowAddsTheDensityThatReadsAndItsBracket) {
  TemporaryDirectory folder;
  const ProgramRun run = runVibstates(folder, "1.5\n", {"--top", "4", "--window", "3", "mol.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.console,
            "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high,rho(E) (1/cm-1),rho low,"
            "rho high\n"
            "0,0,0,1,1,1,1,1,0.3333333333333333,0.3333333333333333,0.6666666666666667\n"
            "1,0.011962656563869701,0.0028591435382097755,0,0,1,1,2,0.6666666666666666,0.6666666666666666,1\n"
            "2,0.023925313127739403,0.005718287076419551,1,1,2,2,3,0.3333333333333333,0.3333333333333333,1\n"
            "3,0.0358879696916091,0.008577430614629327,0,0,2,2,4,0.6666666666666666,0.3333333333333333,"
            "1.3333333333333335\n"
            "4,0.047850626255478805,0.011436574152839102,1,1,3,3,5,,,\n");
  const ProgramRun even = runVibstates(folder, "1.5\n", {"--top", "4", "--cell", "0.5", "--window", "2", "mol.txt"});
  EXPECT_EQ(even.exitStatus, 2);
  EXPECT_EQ(even.errors, "vibstates: --window: the window 2 is not an odd whole number of cells of 0.5 cm-1\n");
  EXPECT_EQ(even.console, "");
}

// The ground electronic level's degeneracy multiplies every count; a mass
// alone, an atom, is not a molecule to count.
TEST(Vibstates, ElectronicDegeneracyMultipliesAndAnAtomIsRefused) {
  TemporaryDirectory folder;
  const ProgramRun run =
      runVibstates(folder, "100\nelectronic 2\nmass 30\n", {"--top", "200", "--step", "100", "mol.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console,
            "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high\n"
            "0,0,0,2,2,2,2,2\n"
            "100,1.19626565638697,0.2859143538209776,2,2,4,4,4\n"
            "200,2.39253131277394,0.5718287076419551,2,2,6,6,6\n");
  const ProgramRun atom = runVibstates(folder, "mass 39.948\n", {"--top", "200", "mol.txt"});
  EXPECT_EQ(atom.exitStatus, 1);
  EXPECT_EQ(atom.errors,
            "vibstates: mol.txt: no oscillator is given: a mass alone is an atom, whose thermochemistry vibthermo "
            "computes\n");
}

// Rotor lines: a linear rotor of B = 2 cm-1 has 3 states at 4 cm-1 and 5
// at 12; its symmetry number 2 halves them, to exact decimals where the
// division ends. A refused line names what it takes.
TEST(Vibstates, RotorsAreCountedAndDividedByTheirSymmetryNumbers) {
  TemporaryDirectory folder;
  const ProgramRun run = runVibstates(folder, "linear B=2 sigma=2\n", {"--top", "12", "--step", "4", "mol.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console,
            "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high\n"
            "0,0,0,0.5,0.5,0.5,0.5,0.5\n"
            "4,0.047850626255478805,0.011436574152839102,1.5,1.5,2,2,2\n"
            "8,0.09570125251095761,0.022873148305678204,0,0,2,2,2\n"
            "12,0.1435518787664364,0.03430972245851731,2.5,2.5,4.5,4.5,4.5\n");
  const ProgramRun thirds = runVibstates(folder, "rotor B=1 sigma=3\n", {"--top", "1", "mol.txt"});
  EXPECT_EQ(thirds.console.substr(thirds.console.find('\n') + 1),
            "0,0,0,0.3333333333333333,0.3333333333333333,0.3333333333333333,0.3333333333333333,0.3333333333333333\n"
            "1,0.011962656563869701,0.0028591435382097755,0.6666666666666666,0.6666666666666666,1,1,1\n");
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"top B=1\n",
       "vibstates: mol.txt:1: a top is 'top A=CM1 B=CM1' or 'top IA=AMUA2 IB=AMUA2' (and C=CM1 or IC=AMUA2 when "
       "classical), then [sigma=N] [classical], its values by name\n"},
      {"rotor 0.5\n",
       "vibstates: mol.txt:1: a rotor is 'rotor B=CM1' or 'rotor I=AMUA2', then [sigma=N] [classical], its values by "
       "name\n"},
      {"top A=3 B=2 C=1\n",
       "vibstates: mol.txt:1: an asymmetric top has no exact levels here: count it as a classical top by adding "
       "'classical' to its line\n"},
      {"top IA=3 IB=2 C=1 classical\n",
       "vibstates: mol.txt:1: a top is given by its constants or its moments of inertia, not both\n"},
      {"top IA=3 IB=2 IC=0 classical\n", "vibstates: mol.txt:1: the IC 0 is not > 0\n"},
      {"rotor B=1 classical Classical\n", "vibstates: mol.txt:1: classical is given twice\n"},
      {"hindered B=1 V0=300 fold=3 classical\n",
       "vibstates: mol.txt:1: a hindered rotor is never classical: its levels are solved from its potential\n"},
      {"linear B=1 I=2\n",
       "vibstates: mol.txt:1: a linear rotor is given by its constants or its moments of inertia, not both\n"},
      {"rotor I=0\n", "vibstates: mol.txt:1: the I 0 is not > 0\n"},
      {"linear B=1 sigma=1.5\n",
       "vibstates: mol.txt:1: the symmetry number 1.5 is not a whole number from 1 to 2147483647\n"},
      {"top A=1 B=0\n", "vibstates: mol.txt:1: the B 0 is not > 0\n"},
      {"rotor B=1 fold=3\n", "vibstates: mol.txt:1: a rotor line has no value named 'fold'\n"},
  };
  for (const auto& c : refused) {
    const ProgramRun bad = runVibstates(folder, c.line, {"--top", "12", "mol.txt"});
    EXPECT_EQ(bad.exitStatus, 1) << c.line;
    EXPECT_EQ(bad.errors, c.error);
  }
}

// --harmonic levels rounds each level of 1.5 cm-1 on its own: 2, 3, 5, 6, 8
// on cells of 1 (the quantum rule gives 2, 4, 6, 8); 0.4 cm-1, which the
// quantum rule refuses, is counted.
TEST(Vibstates, HarmonicLevelsRoundsEachLevelOnItsOwn) {
  TemporaryDirectory folder;
  const auto statesColumn = [](const std::string& table) {
    std::string states;
    for (std::size_t at = table.find('\n'); at + 1 < table.size(); at = table.find('\n', at + 1)) {
      std::size_t field = at + 1;
      for (int k = 0; k < 3; ++k) field = table.find(',', field) + 1;
      states += table.substr(field, table.find(',', field) - field);
    }
    return states;
  };
  const ProgramRun levels = runVibstates(folder, "1.5\n", {"--top", "8", "--harmonic", "levels", "mol.txt"});
  EXPECT_EQ(levels.exitStatus, 0);
  EXPECT_EQ(statesColumn(levels.console), "101101101");
  const ProgramRun quantum = runVibstates(folder, "1.5\n", {"--top", "8", "--harmonic", "quantum", "mol.txt"});
  EXPECT_EQ(statesColumn(quantum.console), "101010101");
  const ProgramRun small = runVibstates(folder, "0.4\n", {"--top", "2", "--harmonic=levels", "mol.txt"});
  EXPECT_EQ(small.exitStatus, 0);
  EXPECT_EQ(small.errors, "");
  const ProgramRun bad = runVibstates(folder, "1.5\n", {"--top", "8", "--harmonic", "each", "mol.txt"});
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_EQ(bad.errors.substr(0, bad.errors.find('\n')),
            "vibstates: option '--harmonic' takes quantum or levels, not 'each'");
}

// --levels writes each oscillator's levels from its ground level up to
// the top: a doubly degenerate harmonic one's n-th holds n + 1 states; a
// rotor's are over its symmetry number.
TEST(Vibstates, LevelsListsEachOscillatorsLevels) {
  TemporaryDirectory folder;
  const ProgramRun run = runVibstates(folder, "harmonic 1000 degeneracy=2\nlevels 300 300\nlinear B=2 sigma=2\n",
                                      {"--levels", "--top", "2000", "--step", "1000", "mol.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  const std::string rotor = run.console.substr(run.console.find("\n3,"));
  EXPECT_EQ(run.console.substr(0, run.console.find("\n3,") + 1),
            "oscillator,E (cm-1),degeneracy\n1,0,1\n1,1000,2\n1,2000,3\n2,0,1\n2,300,2\n");
  EXPECT_EQ(rotor.substr(0, 26), "\n3,0,0.5\n3,4,1.5\n3,12,2.5\n");
}

// An output is read whole or refused: a field where a number belongs that is
// none, a job cut off before it ended, modes short of what its atoms have,
// or a second calculation's modes without their heading, each refused with
// its line where it has one.
TEST(Vibstates, RefusesADamagedOutput) {
  const std::string fixtures = VIBCNT_FIXTURES;
  const std::string gaussian = readFile(fixtures + "/water_freq.log");
  const std::string orca = readFile(fixtures + "/formyl_ts.out");
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string damaged = ": the output is damaged or its field overflowed\n";
  const struct {
    std::string output;
    std::string errors;
  } cases[] = {
      {replaced(gaussian, "3657.0500", "*********"), "out.log:28: the frequency ********* is not a number" + damaged},
      {replaced(gaussian, "3657.0500", "3657.05O0"), "out.log:28: the frequency 3657.05O0 is not a number" + damaged},
      {replaced(gaussian, "1595.2000", "nan"), "out.log:28: the frequency nan is not a number" + damaged},
      {replaced(gaussian, "1595.2000", "0x10"), "out.log:28: the frequency 0x10 is not a number" + damaged},
      {replaced(gaussian, "3756.1200", "1e400"), "out.log:28: the frequency 1e400 is not a number" + damaged},
      {replaced(gaussian, "18.01056 amu.\n Rotational symmetry", "18.0I056 amu.\n Rotational symmetry"),
       "out.log:39: the mass 18.0I056 is not a number" + damaged},
      {gaussian.substr(0, gaussian.find(" Red. masses", gaussian.find("1595.2000"))),
       "out.log: the Gaussian job did not end normally after its frequencies (no \"Normal termination\" follows "
       "them): is the output cut off? Check the file\n"},
      {replaced(gaussian, " Molecular mass:    18.01056 amu.\n Rotational constants (GHZ):         800",
                " NAtoms=      4 NActive=      4\n Molecular mass:    18.01056 amu.\n Rotational constants (GHZ): "
                "        800"),
       "out.log: the output lists 3 modes where 4 atoms have 6 (7 if linear): is the output cut off or damaged? Check "
       "the file\n"},
      {replaced(gaussian, "IR Inten    --     71.0564                 2.2311                19.9862\n Harmonic",
                "IR Inten    --     71.0564                 2.2311                19.9862\n Harmonix"),
       "out.log:28: the modes start again without a calculation's heading: two calculations' modes would be merged "
       "(is the output damaged?)\n"},
      {replaced(orca, "1100.40 cm", "11OO.40 cm"), "out.log:17: the frequency 11OO.40 is not a number" + damaged},
      {replaced(orca, "   7:   ", "   9:   "), "out.log:17: mode 9 where mode 7 belongs: the output is damaged\n"},
      {orca.substr(0, orca.find("****ORCA")),
       "out.log: the ORCA job did not end normally after its frequencies (no \"ORCA TERMINATED NORMALLY\" follows "
       "them): is the output cut off? Check the file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errors);
    TemporaryDirectory folder;
    writeFile(folder.path + "/out.log", c.output);
    const ProgramRun run = runVibstates(folder, "", {"--top", "5000", "--imaginary", "drop", "out.log"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, "vibstates: " + c.errors);
    EXPECT_EQ(run.console, "");
  }
}

// Input that once read silently wrong or ended with the wrong status.
TEST(Vibstates, SmallRefusalsAndNotices) {
  const std::string fixtures = VIBCNT_FIXTURES;
  TemporaryDirectory folder;
  for (const char* width : {"nan", "1e300"}) {
    const ProgramRun run = runVibstates(folder, "1000\n", {"--top", "100", "--window", width, "mol.txt"});
    EXPECT_EQ(run.exitStatus, 2) << width;
  }
  // A comment that names a program is a comment: the file is a molecule file.
  const ProgramRun comment =
      runVibstates(folder, "# from a Gaussian, Inc. calculation\n1000 2000\n", {"--top", "3000", "mol.txt"});
  EXPECT_EQ(comment.exitStatus, 0) << comment.errors;
  EXPECT_EQ(comment.errors, "");
  // A count past the largest double is an empty field, never inf, and the
  // first such row is said.
  const ProgramRun huge = runVibstates(folder, "harmonic 2 degeneracy=100000\n", {"--top", "200", "mol.txt"});
  EXPECT_EQ(huge.exitStatus, 0);
  EXPECT_EQ(huge.console.find("inf"), std::string::npos);
  EXPECT_NE(huge.console.find("\n176,2.1054275552410675,0.5032092627249205,5.601659056372152e+305,"),
            std::string::npos);
  EXPECT_NE(huge.console.find("\n178,2.129352868368807,0.50892754980134,,,,,\n"), std::string::npos);
  EXPECT_EQ(huge.errors.substr(huge.errors.find('\n') + 1),
            "vibstates: past the largest double (1.8e308) the counts are left empty: from 178 cm-1\n");
  // A molecule has at most a million oscillators: a file of more is refused
  // at the line that passes it, before its reading takes the memory.
  std::string line;
  for (int k = 0; k < 200000; ++k) line += "1000 ";
  line += '\n';
  std::string million;
  for (int k = 0; k < 6; ++k) million += line;
  const ProgramRun many = runVibstates(folder, million, {"--top", "100", "mol.txt"});
  EXPECT_EQ(many.exitStatus, 1);
  EXPECT_EQ(many.errors,
            "vibstates: mol.txt:6: the molecule passes 1000000 oscillators, the most a molecule may have\n");
  // A printed symmetry number of 0 is none: 1 is taken, and said.
  std::string output = readFile(fixtures + "/water_freq.log");
  output.replace(output.find("Rotational symmetry number  2."), 30, "Rotational symmetry number  0.");
  writeFile(folder.path + "/zero.log", output);
  const ProgramRun zero = runVibstates(folder, "", {"--top", "5000", "zero.log"});
  EXPECT_EQ(zero.exitStatus, 0);
  EXPECT_EQ(zero.errors,
            "vibstates: zero.log:40: the rotational symmetry number 0 is none (a whole number from 1 to 1000): 1 is "
            "taken\n");
}

// A constant in GHz has no decimal in cm-1: the rotor is counted from its
// moment of inertia, G as in cm-1 where the levels lie on the cells, and
// the bracket around it.
TEST(Vibstates, CountsARotorGivenInGigahertz) {
  TemporaryDirectory folder;
  const auto last = [&](const std::string& rotor) {
    const ProgramRun run = runVibstates(folder, rotor + "\n", {"--top", "500", "--step", "500", "mol.txt"});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    return run.console.substr(run.console.rfind('\n', run.console.size() - 2) + 1);
  };
  // 299.792458 GHz is 10 cm-1: levels 10 J (J + 1) on the cells.
  EXPECT_EQ(last("linear B=10"), "500,5.981328281934851,1.4295717691048877,0,0,49,49,49\n");
  const std::string inGigahertz = last("linear B=299.792458GHz");
  EXPECT_EQ(inGigahertz.substr(0, inGigahertz.find(",49,") + 4), "500,5.981328281934851,1.4295717691048877,0,0,49,");
  EXPECT_EQ(last("linear B=299792.458MHz"), inGigahertz);
}

// A computed level is written to the digits its bound holds, the nearest
// decimal of those: a hindered rotor's to about 10^-6 cm-1, a rotor's from
// its moment of inertia to a double's; an exact one with all its digits.
TEST(Vibstates, LevelsWriteComputedLevelsToTheDigitsTheyHold) {
  TemporaryDirectory folder;
  const ProgramRun run =
      runVibstates(folder, "harmonic 1500.123456789\nhindered B=10.7 V0=1024 fold=3 sigma=3\nrotor I=0.72\n",
                   {"--levels", "--top", "400", "mol.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t at = run.console.find('\n') + 1; at < run.console.size();) {
    const std::size_t end = run.console.find('\n', at);
    const std::string row = run.console.substr(at, end - at);
    const std::size_t first = row.find(',');
    const std::size_t second = row.find(',', first + 1);
    rows.push_back({row.substr(0, first), row.substr(first + 1, second - first - 1)});
    at = end + 1;
  }
  const auto decimals = [](const std::string& e) {
    const std::size_t point = e.find('.');
    return point == std::string::npos ? 0 : e.size() - point - 1;
  };
  std::size_t hindered = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0] + " " + row[1]);
    if (row[0] == "2") {
      ++hindered;
      EXPECT_LE(decimals(row[1]), 8U);
      EXPECT_GE(decimals(row[1]), row[1] == "0" ? 0U : 3U);
    }
    // m^2 B, B = 16.857629206 / 0.72, to a double's digits, not 18.
    if (row[0] == "3" && row[1] != "0") {
      EXPECT_LE(row[1].size(), 18U);
      const double squared = std::strtod(row[1].c_str(), nullptr) / (16.857629206 / 0.72);
      EXPECT_NEAR(squared, std::round(squared), 1e-7);
    }
  }
  EXPECT_GE(hindered, 3U);
  // The first excited torsional level, as the README's ethane has it.
  EXPECT_NE(run.console.find("\n2,287.49815,"), std::string::npos) << run.console;
}

// A classical linear rotor of B = 0.5 cm-1 holds 2 states a cm-1: on cells
// of 1 rounded to the nearest, cell 0 takes [0, 1/2) and each other a whole
// cm-1, so G(E) = 2E + 1, in doubles; G low and G high are 2E and 2E + 2
// rounded outward. Under --levels it has none to list, and says so.
TEST(Vibstates, ClassicalRotorsAreCountedInDoublesAndHaveNoLevels) {
  TemporaryDirectory folder;
  const ProgramRun run = runVibstates(folder, "linear B=0.5 classical\n", {"--top", "3", "mol.txt"});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  std::istringstream rows(run.console.substr(run.console.find('\n') + 1));
  std::string row;
  for (int e = 0; std::getline(rows, row); ++e) {
    std::vector<std::string> fields;
    std::istringstream line(row);
    for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 8U) << row;
    EXPECT_EQ(fields[3], e == 0 ? "1" : "2") << row;
    EXPECT_EQ(fields[5], std::to_string(2 * e + 1)) << row;
    const double low = std::stod(fields[6]);
    const double high = std::stod(fields[7]);
    EXPECT_LE(low, 2 * e) << row;
    EXPECT_GT(low, 2 * e - 1e-12) << row;
    EXPECT_GE(high, 2 * e + 2) << row;
    EXPECT_LT(high, 2 * e + 2 + 1e-12) << row;
  }
  const ProgramRun levels =
      runVibstates(folder, "linear B=0.5 classical\nharmonic 2\n", {"--levels", "--top", "4", "mol.txt"});
  EXPECT_EQ(levels.exitStatus, 0);
  EXPECT_EQ(levels.errors, "vibstates: mol.txt:1: a classical rotor has no levels to list\n");
  EXPECT_EQ(levels.console, "oscillator,E (cm-1),degeneracy\n2,0,1\n2,2,1\n2,4,1\n");
}

TEST(Vibstates, SaysWhereTheValuesLeaveTheExactRange) {
  TemporaryDirectory folder;
  // 40 oscillators of 1 cm-1: cell n holds C(n + 39, 39) states and the sum
  // to it is C(n + 40, 40), past 2^128 - 1 from n = 125 on.
  const ProgramRun run = runVibstates(folder, "harmonic 1 degeneracy=40\n", {"--top", "125", "mol.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors,
            "vibstates: past 2^128 - 1 the values are rounded to doubles: G(E) from 125 cm-1, G low from 125 cm-1, "
            "G high from 125 cm-1\n");
  const std::string lastExact =
      "\n124,1.483369413919843,0.35453379873801216,65242983698614434972340971115636788000,6.524298369861443e+37,"
      "267496233164319183386597981574110830800,267496233164319183386597981574110830800,"
      "267496233164319183386597981574110830800\n";
  EXPECT_NE(run.console.find(lastExact), std::string::npos) << run.console;
  // The states of cell 125, C(164, 39), are still exact; its sums are not,
  // and are the exact sum below it and its states, each rounded once:
  // here C(165, 40) = 353095027776901322070309335677826296656 rounded.
  const std::size_t rounded = run.console.find(
      "\n125,1.4953320704837127,0.3573929422762219,85598794612582138683711354103715465856,8.559879461258214e+37,"
      "3.530950277769013e+38,");
  EXPECT_NE(rounded, std::string::npos) << run.console;
}

TEST(Vibstates, RefusesWithFileLineAndStatus) {
  const struct {
    std::string molecule;
    std::vector<std::string> arguments;
    std::string errors;
    int status;
  } cases[] = {
      {"0\n", {}, "mol.txt:1: the wavenumber 0 is not > 0", 1},
      {"\n# first a comment\n  -5\n",
       {},
       "mol.txt:3: the mode of -5 cm-1 is imaginary (a transition state's reaction coordinate): --imaginary drop "
       "leaves it out",
       1},
      {"100 512.3i\n", {}, "mol.txt:1: the mode of -512.3 cm-1 is imaginary", 1},
      {"harmonic \xE2\x88\x92"
       "480\n",
       {},
       "mol.txt:1: the mode of -480 cm-1 is imaginary",
       1},
      {"harmonic -480 degeneracy=2\n", {}, "mol.txt:1: an imaginary mode has no degeneracy", 1},
      {"-0\n", {}, "mol.txt:1: the wavenumber 0 is not > 0", 1},
      {"inf\n", {}, "mol.txt:1: the wavenumber inf is not finite", 1},
      {"0.3\n",
       {},
       "mol.txt:1: the wavenumber 0.3 rounds to cell 0 on cells of 1 cm-1 (rounding nearest): its states would have no "
       "end",
       1},
      {"0.7\n",
       {"--rounding", "down"},
       "mol.txt:1: the wavenumber 0.7 rounds to cell 0 on cells of 1 cm-1 (rounding down): its states would have no "
       "end",
       1},
      {"harmonic 100 degeneracy=2.5\n",
       {},
       "mol.txt:1: the degeneracy 2.5 is not a whole number from 1 to 2147483647",
       1},
      {"harmonic 100 degeneracy=0\n", {}, "mol.txt:1: the degeneracy 0 is not a whole number from 1 to 2147483647", 1},
      {"harmonic 100 200\n", {}, "mol.txt:1: a harmonic oscillator is 'harmonic WAVENUMBER [degeneracy=D]'", 1},
      // The file's first grammar, a wavenumber and a degeneracy of 2, does
      // not silently become two wavenumbers.
      {"1500 2\n",
       {},
       "mol.txt:1: '1500 2' is no longer a wavenumber and its degeneracy: write 'harmonic 1500 degeneracy=2' (and no "
       "molecule has a wavenumber below 10 cm-1)\n",
       1},
      {"harmonic 100 degeneracy=2 Degeneracy=3\n", {}, "mol.txt:1: degeneracy= is given twice\n", 1},
      {"harmonic 100 spin=2\n", {}, "mol.txt:1: a harmonic line has no value named 'spin'\n", 1},
      {"harmonic 100 classical\n", {}, "mol.txt:1: 'classical' is no number, name or flag of a harmonic line\n", 1},
      {"harmonic degeneracy=2 100\n", {}, "mol.txt:1: the number 100 comes after the named values\n", 1},
      {"morse 1000 5 2 degeneracy=2\n", {}, "mol.txt:1: the degeneracy is given twice\n", 1},
      {"1000 abc\n",
       {},
       "mol.txt:1: 'abc' is not a wavenumber: a line of bare numbers is a harmonic wavenumber each\n",
       1},
      {"morse 0 1\n", {}, "mol.txt:1: the we 0 is not > 0", 1},
      {"morse 1000 nan\n", {}, "mol.txt:1: the wexe nan is not finite", 1},
      {"morse 1000 334\n", {}, "mol.txt:1: the wexe 334 is above we / 3: the ladder has no level above 0", 1},
      {"morse 0.2 -0.1\n",
       {},
       "mol.txt:1: the level 0.4 of a Morse ladder without end rounds to cell 0 on cells of 1 cm-1 (rounding nearest): "
       "its states would have no end",
       1},
      {"morse 1000\n", {}, "mol.txt:1: a Morse oscillator is 'morse WE WEXE [degeneracy=D]'", 1},
      {"levels 5 3\n", {}, "mol.txt:1: the level 3 is below the one before it, 5", 1},
      {"levels 0 3\n", {}, "mol.txt:1: the level 0 is not > 0", 1},
      {"levels\n", {}, "mol.txt:1: an oscillator of levels is 'levels E1 E2 ...': no levels are given", 1},
      {"1e-19\n",
       {},
       "mol.txt:1: the wavenumber 1e-19 is not held exactly (at most 18 digits after the point, and below 1.7e20)",
       1},
      {"100\nfoo 3\n",
       {},
       "mol.txt:2: 'foo' is neither a wavenumber nor a kind of line (harmonic, morse, levels, rotor, linear, top, "
       "hindered, mass, electronic)",
       1},
      // Text of the input reaches the terminal as bytes it shows, not as
      // commands it obeys, and at most 64 of them.
      {"\x1b]0;x\x07\x1b[2J1000\n",
       {},
       "mol.txt:1: '\\x1b]0;x\\x07\\x1b[2J1000' is neither a wavenumber nor a kind of line (harmonic, morse, "
       "levels, rotor, linear, top, hindered, mass, electronic)\n",
       1},
      {std::string("10\0"
                   "0 2\n",
                   7),
       {},
       "mol.txt:1: '10\\x000' is neither a wavenumber nor",
       1},
      {"1" + std::string(100, '0') + ".5\n",
       {},
       "mol.txt:1: the wavenumber 1" + std::string(63, '0') + "\u2026 is not held exactly",
       1},
      {"1" + std::string(2 << 20, '0') + "\n", {}, "mol.txt:1: the line is longer than 1048576 bytes\n", 1},
      {"# nothing\n\n", {}, "mol.txt: no oscillator is given", 1},
      {"100\n", {"--cell", "0"}, "--cell: the cell 0 is not > 0", 1},
      {"100\n", {"--cell", "inf"}, "--cell: the cell inf is not finite", 1},
      {"100\n", {"--top", "0.5"}, "--top: the top 0.5 is below one cell, 1", 1},
      {"100\n", {"--top", "0.001kJ/mol"}, "--top: the top 0.001 kJ/mol is below one cell, 1\n", 1},
      {"100\n",
       {"--top", "5kJ"},
       "option '--top' takes a number and its unit, if not cm-1 (cm-1, 1/cm, kJ/mol, kJ/mole, kcal/mol, kcal/mole, "
       "eV, hartree or Eh), not '5kJ'\n",
       2},
      {"100\n", {"--step", "1.5"}, "--step: the step 1.5 is not a whole number of cells of 1 cm-1", 1},
      {"100\n",
       {"--top", "1e17", "--cell", "0.001"},
       "--top: a grid of 100000000000000000001 cells needs 425000000000000000004 bytes",
       1},
      {"100\n",
       {"--top", "1e20", "--cell", "1e-18"},
       "--top: a grid of 100000000000000000000000000000000000001 cells needs more than 2^128 bytes, more than the ",
       1},
      // A count of no practical end is refused before it starts.
      {"harmonic 1 degeneracy=2147483647\n",
       {"--top", "1e7"},
       "--max-work: the count would take 100000010000000 cell updates, more than the 1000000000000 allowed\n",
       1},
      {"100\n",
       {"--top", "1e5", "--max-work", "1e5"},
       "--max-work: the count would take 100001 cell updates, more than the 100000 allowed\n",
       1},
      {"100\n",
       {"--max-work", "1.5"},
       "option '--max-work' takes a whole number of cell updates from 1 to 2^64 - 1, not '1.5'\n",
       2},
      {"100\n", {"--bogus"}, "unknown option '--bogus'\nvibstates: try 'vibstates --help' for more information", 2},
      {"100\n",
       {"--cell", "\x1b[2J"},
       "option '--cell' takes a number, not '\\x1b[2J'\nvibstates: try 'vibstates --help' for more information",
       2},
      {"100\n",
       {"--cell", "abc"},
       "option '--cell' takes a number, not 'abc'\nvibstates: try 'vibstates --help' for more information",
       2},
      {"100\n",
       {"--rounding", "sideways"},
       "option '--rounding' takes nearest, down or up, not 'sideways'\nvibstates: try 'vibstates --help' for more "
       "information",
       2},
      {"100\n", {"--step"}, "option '--step' needs a value\nvibstates: try 'vibstates --help' for more information", 2},
      {"100\n",
       {"other.txt"},
       "only one FILE may be given: 'mol.txt' and 'other.txt'\nvibstates: try 'vibstates --help' for more information",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.molecule.substr(0, 80) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    TemporaryDirectory folder;
    std::vector<std::string> arguments = {"mol.txt", "-o", "out.csv"};
    bool hasTop = false;
    for (const std::string& a : c.arguments) hasTop = hasTop || a == "--top";
    if (!hasTop) arguments.insert(arguments.end(), {"--top", "1000"});
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = runVibstates(folder, c.molecule, arguments);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.errors.rfind("vibstates: " + c.errors, 0), 0U) << run.errors.substr(0, 400);
    EXPECT_EQ(run.console, "");
    expectOnly(folder, {"mol.txt"});
  }
}

// A hindered rotor no basis of the solve can hold is refused before any work
// on it: the potential is not scanned, and --max-work plays no part.
TEST(Vibstates, RefusesAnUnsolvableHinderedRotorAtOnce) {
  std::string thousandTerms = "hindered B=1 cos=0";
  for (int k = 1; k < 1000; ++k) thousandTerms += ",0";
  const struct {
    std::string molecule;
    std::vector<std::string> arguments;
  } cases[] = {
      {"hindered B=1 V0=1 fold=1000\n", {"--max-work", "1"}},
      {"hindered B=1 V0=1 fold=1000\n", {}},
      {thousandTerms + ",1\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.molecule.substr(0, 40) + (c.arguments.empty() ? "" : " --max-work"));
    TemporaryDirectory folder;
    std::vector<std::string> arguments = {"--top", "100", "mol.txt"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = runVibstates(folder, c.molecule, arguments);
    // The scan alone took seconds; a refusal takes no time but the start.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors,
              "vibstates: mol.txt:1: the hindered rotor's levels below the top need more than 1001 basis functions\n");
  }
}

// Under the limits an operator sets, a count too large for them and an
// input that is no text are refused with a message naming the limit, never
// an abort; the input is never read whole.
TEST(Vibstates, RefusesWhatTheMemoryLimitsCannotHold) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    long addressSpace;
    std::string errors;
  } cases[] = {
      {"/dev/zero as the molecule",
       {"--top", "10", "/dev/zero"},
       300000L << 10,
       "vibstates: /dev/zero:1: the line is longer than 1048576 bytes\n"},
      {"a grid past the address-space limit",
       {"--top", "1e8", "mol.txt"},
       200000L << 10,
       "vibstates: --top: a grid of 100000001 cells needs 425000004 bytes, more than the 204800000 bytes of the "
       "address-space limit (ulimit -v)\n"},
      // Six oscillators to 10^8 cells fill a cell past 2^64: the 128-bit
      // count's memory is refused before the narrower widths are tried.
      {"a count that must reach 128 bits",
       {"--top", "1e8", "six.txt"},
       1200000L << 10,
       "vibstates: --top: a grid of 100000001 cells needs 1625000016 bytes, more than the 1228800000 bytes of the "
       "address-space limit (ulimit -v)\n"},
      {"a ladder of a level a cell past what the system gives",
       {"--top", "1e8", "mol.txt"},
       1500000L << 10,
       "vibstates: --top: a grid of 100000001 cells needs more memory than the system gave it, within the "
       "1536000000 bytes of the address-space limit (ulimit -v)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory folder;
    RunOptions options;
    options.addressSpaceLimit = c.addressSpace;
    writeFile(folder.path + "/six.txt", "100 200 300 400 500 600\n");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = runVibstates(folder, "morse 1 0\n", c.arguments, options);
    // Refused before its work: the narrower counts it once tried took seconds.
    if (c.arguments.back() == "six.txt") {
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    EXPECT_TRUE(run.exited) << "signal " << run.terminatingSignal;
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.console, "");
  }
}

// A count's array is mapped with room to widen in place; where the
// address-space limit grants the array but not the room, the count runs in
// the array alone. 5 * 10^7 cells of 32 bits, 200 MB, under a 260 MB limit.
TEST(Vibstates, CountsWhereTheLimitHoldsTheArrayButNotItsRoom) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
  TemporaryDirectory folder;
  RunOptions limited;
  limited.addressSpaceLimit = 260L << 20;
  const ProgramRun run = runVibstates(folder, "harmonic 1\n", {"--top", "5e7", "--step", "2.5e7", "mol.txt"}, limited);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console,
            "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high\n"
            "0,0,0,1,1,1,1,1\n"
            "25000000,299066.4140967425,71478.58845524439,1,1,25000001,25000001,25000001\n"
            "50000000,598132.828193485,142957.17691048878,1,1,50000001,50000001,50000001\n");
}

// --levels holds one oscillator's levels at a time: fifty ladders of 40001
// levels each, two million rows, fit in a memory that could not hold them
// all at once.
TEST(Vibstates, ListsTheLevelsOfManyLaddersInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
  std::string molecule;
  for (int k = 0; k < 50; ++k) molecule += "harmonic 1\n";
  TemporaryDirectory folder;
  RunOptions limited;
  limited.addressSpaceLimit = 80000L << 10;
  const ProgramRun run =
      runVibstates(folder, molecule, {"--levels", "--top", "40000", "-o", "levels.csv", "mol.txt"}, limited);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const std::string table = readFile(folder.path + "/levels.csv");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 50 * 40001);
  EXPECT_EQ(table.substr(0, 43), "oscillator,E (cm-1),degeneracy\n1,0,1\n1,1,1\n");
  EXPECT_EQ(table.substr(table.rfind("\n50,39999,")), "\n50,39999,1\n50,40000,1\n");
}

TEST(Vibstates, NamesStandardInputAndAnUnreadableFile) {
  TemporaryDirectory folder;
  writeFile(folder.path + "/in.txt", "100\n0\n");
  RunOptions options;
  options.standardInputFile = folder.path + "/in.txt";
  const ProgramRun fromInput = runVibstates(folder, "", {"--top", "10"}, options);
  EXPECT_EQ(fromInput.exitStatus, 1);
  EXPECT_EQ(fromInput.errors, "vibstates: <stdin>:2: the wavenumber 0 is not > 0\n");
  const ProgramRun missing = runVibstates(folder, "", {"--top", "10", "nosuch.txt"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.errors, "vibstates: nosuch.txt: No such file or directory\n");
  const ProgramRun folderAsFile = runVibstates(folder, "", {"--top", "10", "."});
  EXPECT_EQ(folderAsFile.exitStatus, 1);
  EXPECT_EQ(folderAsFile.errors, "vibstates: .: Is a directory\n");
}

// A file's name reaches the terminal as its contents do: no byte of it as a
// control, and a long one cut in its middle so that its end stays.
TEST(Vibstates, NamesNoFileWithAControlByte) {
  TemporaryDirectory folder;
  const std::string titled = "t\x1b]0;owned\x07.txt";
  writeFile(folder.path + "/" + titled, "0\n");
  const ProgramRun escaped = runVibstates(folder, "", {"--top", "10", titled});
  EXPECT_EQ(escaped.exitStatus, 1);
  EXPECT_EQ(escaped.errors, "vibstates: t\\x1b]0;owned\\x07.txt:1: the wavenumber 0 is not > 0\n");

  const std::string longName = std::string(90, 'a') + "_water.txt";
  writeFile(folder.path + "/" + longName, "0\n");
  const ProgramRun cut = runVibstates(folder, "", {"--top", "10", longName});
  EXPECT_EQ(cut.errors, "vibstates: " + std::string(20, 'a') + "\u2026" + std::string(34, 'a') +
                            "_water.txt:1: the wavenumber 0 is not > 0\n");

  const ProgramRun output = runVibstates(folder, "100\n", {"--top", "10", "-o", "no\x1b[2J/out.csv", "mol.txt"});
  EXPECT_EQ(output.exitStatus, 1);
  EXPECT_EQ(output.errors, "vibstates: no\\x1b[2J/out.csv: No such file or directory\n");
}

// -o replaces its file only with a whole table: a refused molecule or a
// failed write leaves an earlier file as it was, and no file of its own.
TEST(Vibstates, OutputFileIsReplacedWholeOrNotAtAll) {
  TemporaryDirectory folder;
  writeFile(folder.path + "/out.csv", "earlier\n");
  ASSERT_EQ(::chmod((folder.path + "/out.csv").c_str(), 0640), 0);
  const ProgramRun refusedRun = runVibstates(folder, "0\n", {"--top", "100", "-o", "out.csv", "mol.txt"});
  EXPECT_EQ(refusedRun.exitStatus, 1);
  EXPECT_EQ(readFile(folder.path + "/out.csv"), "earlier\n");

  // SIGXFSZ as a shell leaves it: the write past the limit is a failed
  // write, not the end of the process.
  RunOptions limited;
  limited.fileSizeLimit = 4096;
  const ProgramRun tooLarge = runVibstates(folder, "100\n", {"--top", "100000", "-o", "out.csv", "mol.txt"}, limited);
  EXPECT_EQ(tooLarge.exitStatus, 1);
  EXPECT_EQ(tooLarge.errors, "vibstates: out.csv: File too large\n");
  EXPECT_EQ(readFile(folder.path + "/out.csv"), "earlier\n");
  expectOnly(folder, {"mol.txt", "out.csv"});

  const ProgramRun written = runVibstates(folder, "100\n", {"--top=200", "--step", "100", "-oout.csv", "mol.txt"});
  EXPECT_EQ(written.exitStatus, 0);
  EXPECT_EQ(written.console, "");
  const std::string table = readFile(folder.path + "/out.csv");
  EXPECT_EQ(table.substr(table.find('\n') + 1),
            "0,0,0,1,1,1,1,1\n100,1.19626565638697,0.2859143538209776,1,1,2,2,2\n"
            "200,2.39253131277394,0.5718287076419551,1,1,3,3,3\n");
  struct stat status {};
  ASSERT_EQ(::stat((folder.path + "/out.csv").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640U);
  expectOnly(folder, {"mol.txt", "out.csv"});
}

// The file the command writes in `folder` but has not yet put in place:
// found through its open descriptors, since it may have no name.
std::string pendingFileOf(pid_t process, const std::string& folder, const std::string& done) {
  std::error_code error;
  const std::string descriptors = "/proc/" + std::to_string(process) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (error) continue;
    const std::string name = target.string();
    if (name.rfind(folder + "/", 0) == 0 && name.rfind(folder + "/mol.txt", 0) != 0 && name != done) {
      return entry.path().string();
    }
  }
  return {};
}

// A signal that ends the command while the table goes to -o ends it as it
// would end it anyway, and takes the temporary file with it: the earlier
// file stays and no other is left.
TEST(Vibstates, EndingSignalWhileWritingLeavesTheEarlierFileAndNoOther) {
  // A run the signal reaches only after the table is in place has nothing to
  // undo, and says nothing of the case; the test skips if every run did so.
  int caught = 0;
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGPIPE}) {
    SCOPED_TRACE(::strsignal(signalNumber));
    TemporaryDirectory folder;
    writeFile(folder.path + "/mol.txt", "7\n");
    writeFile(folder.path + "/out.csv", "earlier\n");
    const std::string molecule = folder.path + "/mol.txt";
    const std::string output = folder.path + "/out.csv";
    const std::string program = VIBSTATES_BINARY;
    std::vector<std::string> arguments = {program, "--top", "2000000", "-o", output, molecule};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (const int each : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGPIPE}) {
        ::signal(each, SIG_DFL);
      }
      // No core file from SIGQUIT and SIGXCPU in the folder under test.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    // Waits for the pending file to hold some of the table.
    int status = 0;
    bool ended = false;
    bool writing = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(child, &status, WNOHANG) == child) {
        ended = true;
        break;
      }
      const std::string pending = pendingFileOf(child, folder.path, output);
      std::error_code error;
      if (!pending.empty() && std::filesystem::file_size(pending, error) > 0 && !error) {
        writing = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (ended) continue;
    ASSERT_TRUE(writing) << "the table never began";
    ::kill(child, signalNumber);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) continue;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
    // Between the rename and the end of the process the table is whole, and
    // a signal there has nothing to undo.
    const std::string table = readFile(output);
    if (table != "earlier\n" && table.size() > 8 && table.rfind("\n2000000,", table.size() - 2) != std::string::npos) {
      continue;
    }
    ++caught;
    EXPECT_EQ(table, "earlier\n");
    expectOnly(folder, {"mol.txt", "out.csv"});
  }
  if (caught == 0) GTEST_SKIP() << "every table was finished before its signal came";
}

TEST(Vibstates, StandardOutputFailuresEndItAsAFilterEnds) {
  TemporaryDirectory folder;
  RunOptions full;
  full.console = ConsoleTarget::deviceFull;
  const ProgramRun onFull = runVibstates(folder, "100\n", {"--top", "100", "mol.txt"}, full);
  EXPECT_EQ(onFull.exitStatus, 1);
  EXPECT_EQ(onFull.errors, "vibstates: standard output: No space left on device\n");

  RunOptions broken;
  broken.console = ConsoleTarget::brokenPipe;
  const ProgramRun onBroken = runVibstates(folder, "100\n", {"--top", "100", "mol.txt"}, broken);
  EXPECT_FALSE(onBroken.exited);
  EXPECT_EQ(onBroken.terminatingSignal, SIGPIPE);
  EXPECT_EQ(onBroken.errors, "");

  // A device behind -o is written as it is, never replaced.
  const ProgramRun toDevice = runVibstates(folder, "100\n", {"--top", "100", "-o", "/dev/null", "mol.txt"});
  EXPECT_EQ(toDevice.exitStatus, 0);
  struct stat status {};
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(Vibstates, HelpAndVersionGoToStandardOutput) {
  TemporaryDirectory folder;
  const ProgramRun help = runVibstates(folder, "", {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // The usage says that --top is required, and -h is --help.
  EXPECT_EQ(help.console.rfind("Usage: vibstates [OPTIONS] --top E [FILE]\n", 0), 0U);
  EXPECT_EQ(help.errors, "");
  const ProgramRun shortHelp = runVibstates(folder, "", {"-h"});
  EXPECT_EQ(shortHelp.exitStatus, 0);
  EXPECT_EQ(shortHelp.console, help.console);
  const ProgramRun version = runVibstates(folder, "", {"--version"});
  EXPECT_EQ(version.console, "vibstates " VIBCNT_VERSION_STRING "\n");
}

}  // namespace
