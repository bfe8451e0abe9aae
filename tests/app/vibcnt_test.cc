#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "grid/energy_grid.h"
#include "support/program_runner.h"
#include "support/state_enumeration.h"

namespace vibcnt::program {
namespace {

class Program : public ::testing::Test {
 protected:
  TemporaryDirectory directory;

  ProgramRun run(RunOptions options = {}) {
    options.workingDirectory = directory.path;
    return runProgram(options);
  }
  std::string resultsPath() const { return directory.path + "/statedens.csv"; }
  // Sets options up to run the program as an unprivileged user; returns why
  // that cannot be staged here, or "" when it can.
  std::string withoutPrivileges(RunOptions& options) {
    options.withoutPrivileges = true;
    if (!unprivilegedCopy) unprivilegedCopy.emplace();
    options.program = unprivilegedCopy->program;
    const std::string where = options.workingDirectory.empty() ? directory.path : options.workingDirectory;
    return unreachableWithoutPrivileges(options.program, where);
  }
  std::optional<UnprivilegedCopy> unprivilegedCopy;

  // A run that did all its work: status 0, nothing on standard error, every
  // record and the whole results file.
  void expectTheWholeRun(const ProgramRun& r) const;
  bool resultsExist() const {
    struct stat info {};
    return ::stat(resultsPath().c_str(), &info) == 0;
  }
};

// The console output of a run, built from the exact state counts and rendered
// with the C library's exact printf: for whole counts the number field is
// "0.000000000000000E+000" for zero and otherwise the integer with 15
// significant digits in fixed form.
std::string expectedConsole() {
  const std::vector<VibrationalMode> modes = builtInModesInBins();
  std::string console;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const std::vector<VibrationalMode> prefix(modes.begin(), modes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    const std::vector<std::uint64_t> bins = enumeratedBins(prefix, EnergyGrid::binCount);
    for (int j = EnergyGrid::progressInterval; j <= EnergyGrid::topBin; j += EnergyGrid::progressInterval) {
      if (j < modes[i].frequency) continue;
      const std::uint64_t count = bins[static_cast<std::size_t>(j)];
      char line[64];
      if (count == 0) {
        std::snprintf(line, sizeof line, "%12d  0.000000000000000E+000\r\n", j);
      } else {
        const int integerDigits = std::snprintf(nullptr, 0, "%llu", static_cast<unsigned long long>(count));
        char number[32];
        std::snprintf(number, sizeof number, "%.*f", 15 - integerDigits, static_cast<double>(count));
        std::snprintf(line, sizeof line, "%12d%19s     \r\n", j, number);
      }
      console += line;
    }
  }
  return console;
}

// The digits of a count that is a whole number or a half, as the exponent
// field shows them: "0." and seven digits, then E and the two-digit exponent.
std::string exponentField(std::uint64_t twiceTheValue) {
  if (twiceTheValue == 0) return "  0.0000000E+00";
  std::string digits = std::to_string(twiceTheValue / 2);
  int exponent = static_cast<int>(digits.size());
  if (twiceTheValue % 2 != 0) digits += "5";
  if (twiceTheValue == 1) {
    digits = "5";
    exponent = 0;
  }
  digits.resize(7, '0');
  char field[32];
  std::snprintf(field, sizeof field, "  0.%sE+%02d", digits.c_str(), exponent);
  return field;
}

// The results file of a run, from the exact state counts: energies through
// printf (no row lies near a rounding tie), counts through exponentField.
std::string expectedResults() {
  const std::vector<std::uint64_t> bins = enumeratedBins(builtInModesInBins(), EnergyGrid::binCount);
  std::string file = "'E', 'E','N(E)','G(E)'\r\n'cm-1/molecule','kcal/mole','/cm-1','dimensionless'\r\n";
  std::uint64_t sum = 0;
  for (std::size_t j = 0; j <= EnergyGrid::topBin; ++j) {
    if (j > 0) sum += bins[j];
    if (j % EnergyGrid::binsPerResultsRow != 0) continue;
    const double energy = EnergyGrid::wavenumbersPerBin * static_cast<double>(j);
    char row[96];
    std::snprintf(row, sizeof row, "%9.1f, %9.3f,  %s, %s\r\n", energy, energy * double{0.002859F},
                  exponentField(j == 0 ? 0 : bins[j]).c_str(), exponentField(2 * sum).c_str());
    file += row;
  }
  return file;
}

void Program::expectTheWholeRun(const ProgramRun& r) const {
  EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.console, expectedConsole());
  EXPECT_EQ(readFile(resultsPath()), expectedResults());
}

TEST_F(Program, NormalRunWritesTheProgressRecordsAndNothingElse) {
  const ProgramRun r = run();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.errors, "");
  ASSERT_EQ(r.console.size(), 128U * 38U);
  EXPECT_EQ(r.console, expectedConsole());
  EXPECT_EQ(r.console.substr(0, 38), "         500  0.000000000000000E+000\r\n");
  EXPECT_NE(r.console.find("        3000   1.00000000000000     \r\n"), std::string::npos);
  EXPECT_NE(r.console.find("        1500   1.00000000000000     \r\n"), std::string::npos);
  EXPECT_NE(r.console.find("        3500   108.000000000000     \r\n"), std::string::npos);
  EXPECT_EQ(r.console.substr(r.console.size() - 38), "        5000   1094.00000000000     \r\n");
  EXPECT_TRUE(resultsExist());
}

TEST_F(Program, ResultsFileHoldsTheWholeTable) {
  const ProgramRun r = run();
  ASSERT_EQ(r.exitStatus, 0);
  const std::string file = readFile(resultsPath());
  ASSERT_EQ(file.size(), 2984U);
  EXPECT_EQ(file, expectedResults());
  const std::size_t rowStart = 24 + 53;
  auto dataRow = [&](std::size_t n) { return file.substr(rowStart + 57 * (n - 1), 57); };
  EXPECT_EQ(dataRow(1), "      0.0,     0.000,    0.0000000E+00,   0.0000000E+00\r\n");
  EXPECT_EQ(dataRow(2), "    200.0,     0.572,    0.0000000E+00,   0.1000000E+01\r\n");
  EXPECT_EQ(dataRow(8), "   1400.0,     4.003,    0.5000000E+00,   0.4600000E+02\r\n");
  EXPECT_EQ(dataRow(11), "   2000.0,     5.718,    0.0000000E+00,   0.1430000E+03\r\n");
  EXPECT_EQ(dataRow(19), "   3600.0,    10.292,    0.2000000E+01,   0.1530000E+04\r\n");
  EXPECT_EQ(dataRow(21).substr(25, 13), "0.2500000E+01");
  EXPECT_EQ(dataRow(39), "   7600.0,    21.728,    0.9050000E+02,   0.1042850E+06\r\n");
  EXPECT_EQ(dataRow(40), "   7800.0,    22.300,    0.1055000E+03,   0.1241990E+06\r\n");
  EXPECT_EQ(dataRow(51), "  10000.0,    28.590,    0.5470000E+03,   0.7302710E+06\r\n");
}

TEST_F(Program, EarlierLongerFileIsEmptiedInPlaceAndRunsRepeatExactly) {
  writeFile(resultsPath(), std::string(100000, 'x'));
  struct stat before {};
  ASSERT_EQ(::stat(resultsPath().c_str(), &before), 0);
  ASSERT_EQ(run().exitStatus, 0);
  const std::string first = readFile(resultsPath());
  struct stat after {};
  ASSERT_EQ(::stat(resultsPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(first.size(), 2984U);
  ASSERT_EQ(run().exitStatus, 0);
  EXPECT_EQ(readFile(resultsPath()), first);
}

TEST_F(Program, ArgumentsChangeNothing) {
  const ProgramRun plain = run();
  RunOptions options;
  options.arguments = {"-h", "--output=x.csv", "statedens.csv"};
  const ProgramRun withArguments = run(options);
  EXPECT_TRUE(withArguments.exited);
  EXPECT_EQ(withArguments.exitStatus, plain.exitStatus);
  EXPECT_EQ(withArguments.console, plain.console);
  EXPECT_EQ(withArguments.errors, plain.errors);
}

TEST_F(Program, FailedConsoleWriteEndsTheRunWithMessage38ForUnit6) {
  const struct {
    ConsoleTarget target;
    const char* systemError;
  } cases[] = {{ConsoleTarget::deviceFull, "No space left on device"},
               {ConsoleTarget::closed, "Bad file descriptor"},
               {ConsoleTarget::brokenPipe, "Broken pipe"}};
  writeFile(resultsPath(), "earlier results\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.systemError);
    RunOptions options;
    options.console = c.target;
    const ProgramRun r = run(options);
    EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
    EXPECT_EQ(r.exitStatus, 38);
    EXPECT_EQ(r.errors, std::string("vibcnt: ") + c.systemError +
                            "\r\nvibcnt: severe (38): error during write, unit 6, file stdout\r\n");
    EXPECT_EQ(readFile(resultsPath()), "earlier results\n");
  }
}

TEST_F(Program, InterruptWhileBlockedOnTheConsoleEndsTheRunPromptly) {
  const struct {
    int signalNumber;
    const char* event;
    int exitStatus;  // -1: ended by the signal itself
  } cases[] = {{SIGINT, "control-C", -1},
               {SIGQUIT, "control-BREAK", 1},
               {SIGHUP, "window-CLOSE", 2},
               {SIGTERM, "window-CLOSE", 2}};
  writeFile(resultsPath(), "earlier results\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    RunOptions options;
    options.console = ConsoleTarget::stalledPipe;
    options.signalWhenStalled = c.signalNumber;
    const ProgramRun r = run(options);
    if (c.exitStatus < 0) {
      // A shell stops a loop over a command that SIGINT ended, and shows 130.
      EXPECT_FALSE(r.exited);
      EXPECT_EQ(r.terminatingSignal, SIGINT);
    } else {
      EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
      EXPECT_EQ(r.exitStatus, c.exitStatus);
    }
    EXPECT_EQ(r.errors, std::string("vibcnt: error (200): program aborting due to ") + c.event + " event\r\n");
    EXPECT_LT(r.secondsFromSignalToExit, 1.0);
    EXPECT_EQ(readFile(resultsPath()), "earlier results\n");
  }
}

// nohup leaves SIGHUP ignored, a shell SIGINT and SIGQUIT for a background
// job: such a signal, arriving while the console is stalled, changes nothing.
TEST_F(Program, SignalIgnoredAtStartStaysIgnored) {
  for (const int signalNumber : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    RunOptions options;
    options.console = ConsoleTarget::stalledPipe;
    options.ignoredSignals = {signalNumber};
    options.signalWhenStalled = signalNumber;
    options.readStalledPipeAfterSignal = true;
    const ProgramRun r = run(options);
    expectTheWholeRun(r);
  }
}

// A console that another program left non-blocking is waited on, not failed.
TEST_F(Program, NonBlockingConsoleIsWaitedOn) {
  RunOptions options;
  options.console = ConsoleTarget::nonBlockingStalledPipe;
  expectTheWholeRun(run(options));
}

// A regular file as standard output that runs out of room inside a record
// (the size limit stands in for a full disk): the torn record is cut off, so
// the file holds whole records, then the run is reported. Text that was in an
// appended-to file before the run stays.
TEST_F(Program, ConsoleFileThatRunsOutOfRoomKeepsWholeRecords) {
  const struct {
    const char* name;
    std::string earlier;
    bool append;
  } cases[] = {{"emptied", "", false}, {"appended to", "earlier output\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string console = directory.path + "/console.txt";
    writeFile(console, c.earlier);
    RunOptions options;
    options.console = ConsoleTarget::regularFile;
    options.consoleFile = console;
    options.appendToConsoleFile = c.append;
    options.fileSizeLimit = 1000;
    const ProgramRun r = run(options);
    EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
    EXPECT_EQ(r.exitStatus, 38);
    EXPECT_EQ(r.errors, "vibcnt: File too large\r\nvibcnt: severe (38): error during write, unit 6, file stdout\r\n");
    const std::size_t wholeRecords = (1000 - c.earlier.size()) / 38;
    EXPECT_EQ(readFile(console), c.earlier + expectedConsole().substr(0, 38 * wholeRecords));
    EXPECT_FALSE(resultsExist());
  }
}

// Reports of the results file: the system's description, then the message
// for unit 8 with the name the file was opened under.
std::string resultsReport(const char* systemError, const char* message, const std::string& path) {
  return std::string("vibcnt: ") + systemError + "\r\nvibcnt: severe " + message + ", unit 8, file " + path + "\r\n";
}

TEST_F(Program, ReadOnlyDirectoryIsReportedAfterTheCount) {
  ASSERT_EQ(::chmod(directory.path.c_str(), 0555), 0);
  RunOptions options;
  if (const std::string why = withoutPrivileges(options); !why.empty()) GTEST_SKIP() << why;
  const ProgramRun r = run(options);
  EXPECT_EQ(r.exitStatus, 9);
  EXPECT_EQ(r.console.size(), 128U * 38U);
  EXPECT_EQ(r.errors, resultsReport("Permission denied", "(9): permission to access file denied", resultsPath()));
  EXPECT_FALSE(resultsExist());
}

TEST_F(Program, ReadOnlyEarlierFileKeepsItsContents) {
  writeFile(resultsPath(), "earlier results\n");
  ASSERT_EQ(::chmod(resultsPath().c_str(), 0444), 0);
  ASSERT_EQ(::chmod(directory.path.c_str(), 0755), 0);
  RunOptions options;
  if (const std::string why = withoutPrivileges(options); !why.empty()) GTEST_SKIP() << why;
  const ProgramRun r = run(options);
  EXPECT_EQ(r.exitStatus, 9);
  EXPECT_EQ(r.errors, resultsReport("Permission denied", "(9): permission to access file denied", resultsPath()));
  EXPECT_EQ(readFile(resultsPath()), "earlier results\n");
}

TEST_F(Program, FolderInTheWayIsAnOpenFailure) {
  ASSERT_EQ(::mkdir(resultsPath().c_str(), 0755), 0);
  const ProgramRun r = run();
  EXPECT_EQ(r.exitStatus, 30);
  EXPECT_EQ(r.errors, resultsReport("Is a directory", "(30): open failure", resultsPath()));
}

// Without a current directory there is no full path: the bare name is
// reported, and the open finds no folder to create the file in.
TEST_F(Program, RemovedWorkingDirectoryIsFileNotFound) {
  RunOptions options;
  options.removeWorkingDirectory = true;
  const ProgramRun r = run(options);
  EXPECT_EQ(r.exitStatus, 29);
  EXPECT_EQ(r.errors, resultsReport("No such file or directory", "(29): file not found", "statedens.csv"));
}

// A full path of 256 characters or more falls back to the bare name, which
// still means the current directory.
TEST_F(Program, OverlongPathFallsBackToTheBareName) {
  std::string deep = directory.path;
  while (deep.size() + std::string("/statedens.csv").size() < 256) {
    deep += "/" + std::string(40, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  RunOptions options;
  options.workingDirectory = deep;
  ASSERT_EQ(runProgram(options).exitStatus, 0);
  EXPECT_EQ(readFile(deep + "/statedens.csv"), expectedResults());

  ::unlink((deep + "/statedens.csv").c_str());
  ASSERT_EQ(::chmod(deep.c_str(), 0555), 0);
  for (std::string up = directory.path; up != deep;) {
    ::chmod(up.c_str(), 0755);
    up = deep.substr(0, deep.find('/', up.size() + 1));
  }
  if (const std::string why = withoutPrivileges(options); !why.empty()) GTEST_SKIP() << why;
  const ProgramRun r = runProgram(options);
  EXPECT_EQ(r.exitStatus, 9);
  EXPECT_EQ(r.errors, resultsReport("Permission denied", "(9): permission to access file denied", "statedens.csv"));
}

// A file-size limit that cuts a row in two: the half row is taken back, and
// the file holds the header and the 16 rows that fit whole.
TEST_F(Program, WriteFailurePartWayLeavesOnlyCompleteRecords) {
  RunOptions options;
  options.fileSizeLimit = 1000;
  const ProgramRun r = run(options);
  EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
  EXPECT_EQ(r.exitStatus, 38);
  EXPECT_EQ(r.errors, resultsReport("File too large", "(38): error during write", resultsPath()));
  const std::size_t complete = 24 + 53 + 16 * 57;
  EXPECT_EQ(readFile(resultsPath()), expectedResults().substr(0, complete));
}

// Started with standard error closed, the program gets descriptor 2 back
// for the results file: a report must then go nowhere, never into the table.
TEST_F(Program, ClosedStandardErrorKeepsReportsOutOfTheResults) {
  RunOptions options;
  options.closeStandardError = true;
  options.fileSizeLimit = 1000;
  const ProgramRun r = run(options);
  EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
  EXPECT_EQ(r.exitStatus, 38);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(readFile(resultsPath()), expectedResults().substr(0, 24 + 53 + 16 * 57));
}

// A results file that is no regular file has no length to cut: a FIFO that
// another program reads, the usual way to stream a file, and a name linked
// to /dev/null are written as they are.
TEST_F(Program, ResultsGoToAFifoOrADeviceAsTheyAre) {
  ASSERT_EQ(::mkfifo(resultsPath().c_str(), 0644), 0);
  RunOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("cat statedens.csv > copy & \"") + VIBCNT_BINARY + "\"; s=$?; wait; exit $s"};
  const ProgramRun fifo = run(options);
  EXPECT_TRUE(fifo.exited) << "signal " << fifo.terminatingSignal;
  EXPECT_EQ(fifo.exitStatus, 0);
  EXPECT_EQ(fifo.errors, "");
  EXPECT_EQ(fifo.console, expectedConsole());
  EXPECT_EQ(readFile(directory.path + "/copy"), expectedResults());

  ASSERT_EQ(::unlink(resultsPath().c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", resultsPath().c_str()), 0);
  const ProgramRun device = run();
  EXPECT_TRUE(device.exited) << "signal " << device.terminatingSignal;
  EXPECT_EQ(device.exitStatus, 0);
  EXPECT_EQ(device.errors, "");
  EXPECT_EQ(device.console, expectedConsole());
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}  // namespace
}  // namespace vibcnt::program
