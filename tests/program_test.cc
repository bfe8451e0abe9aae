/*
 * Runs the built program as a child process and judges it from outside, by its console text, error
 * text, exit status and results file. The expected console text comes from an independent
 * enumeration of the states, not from the program's own counting code. Each test has a fresh
 * folder, which its successive runs share; the failure tests put an older results file there and
 * check that it survives.
 */
#include <csignal>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/energy_grid.h"
#include "program_runner.h"
#include "state_enumeration.h"

namespace {

// Gives each test its own temporary folder, and runs the program in it.
class Program : public ::testing::Test {
 protected:
  TemporaryDirectory directory;

  // Takes the options by value and overwrites their working directory, so a test cannot send a run
  // elsewhere by mistake.
  ProgramRun run(RunOptions options = {}) {
    options.workingDirectory = directory.path;
    return runProgram(options);
  }
  std::string resultsPath() const { return directory.path + "/statedens.csv"; }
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
    // The records that follow mode i show the counts with modes 0 to i combined, so each prefix of
    // the list is enumerated afresh.
    const std::vector<VibrationalMode> prefix(modes.begin(), modes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    const std::vector<std::uint64_t> bins = enumeratedBins(prefix, EnergyGrid::binCount);
    for (int j = 500; j <= EnergyGrid::topBin; j += 500) {
      // Adding a mode changes no bin below its own frequency, and no record is expected for those
      // bins.
      if (j < modes[i].frequency) continue;
      const std::uint64_t count = bins[static_cast<std::size_t>(j)];
      char line[64];
      if (count == 0) {
        std::snprintf(line, sizeof line, "%12d  0.000000000000000E+000\r\n", j);
      } else {
        // With a null buffer snprintf just returns the length. The decimals fill up to 15
        // significant digits: 1094 has 4, so 11 decimals follow.
        const int integerDigits = std::snprintf(nullptr, 0, "%llu", static_cast<unsigned long long>(count));
        char number[32];
        std::snprintf(number, sizeof number, "%.*f", 15 - integerDigits, static_cast<double>(count));
        // 12 + 19 + 5 blanks + 2 for the line end make 38 bytes, the same as the zero form above.
        std::snprintf(line, sizeof line, "%12d%19s     \r\n", j, number);
      }
      console += line;
    }
  }
  return console;
}

// The literal records checked at the end do not depend on expectedConsole, so a mistake in that
// function cannot hide one in the program.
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
}

// The arguments look like options and file names on purpose: none may alter the output or the exit
// status.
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

// The system's own description comes first, then the report. The earlier results must remain, so
// the results file may not be emptied before the console records are out.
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

// The run must end by its own exit, not by the signal, so that the report is written and the exit
// status tells the events apart. SIGHUP and SIGTERM count as the same event.
TEST_F(Program, InterruptWhileBlockedOnTheConsoleEndsTheRunPromptly) {
  const struct {
    int signalNumber;
    const char* event;
    int exitStatus;
  } cases[] = {{SIGINT, "control-C", 130},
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
    EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
    EXPECT_EQ(r.exitStatus, c.exitStatus);
    EXPECT_EQ(r.errors, std::string("vibcnt: error (200): program aborting due to ") + c.event + " event\r\n");
    // Nobody reads the stalled pipe, so a run that waited for its blocked write to finish would
    // not meet this limit.
    EXPECT_LT(r.secondsFromSignalToExit, 1.0);
    EXPECT_EQ(readFile(resultsPath()), "earlier results\n");
  }
}

}  // namespace
