// The windowed program as a user starts it, offscreen or with no display.
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_runner.h"

namespace vibcnt::program {
namespace {

// An end within a second of its signal. ThreadSanitizer holds every exit
// back by a second (its atexit_sleep_ms), to catch what other threads still
// do then.
#if defined(__SANITIZE_THREAD__)
constexpr double promptly = 5.0;
#else
constexpr double promptly = 1.0;
#endif

// The real program, finished: kill, a hangup, control-C and control-BREAK
// each end it within a second, with status 0 and no report.
TEST(WindowedProgram, FinishedProgramEndsOnAnInterrupt) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signalNumber);
    TemporaryDirectory directory;
    RunOptions options;
    options.program = VIBCNTW_BINARY;
    options.workingDirectory = directory.path;
    // The offscreen platform warns of what it cannot do; only this program's
    // own lines are asked for here.
    options.setEnvironment = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", directory.path}, {"QT_LOGGING_RULES", "*.warning=false"}};
    options.signalWhenResultsWritten = signalNumber;
    const ProgramRun r = runProgram(options);
    EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_LT(r.secondsFromSignalToExit, promptly);
    EXPECT_EQ(readFile(directory.path + "/statedens.csv").size(), 2984U);
  }
}

// Where no display can be opened: one line and status 1, no abort.
TEST(WindowedProgram, WithoutADisplaySaysSoAndEndsWithStatusOne) {
  const std::vector<std::pair<std::string, std::string>> displays = {{"", ""}, {"DISPLAY", ":97"}};
  for (const auto& display : displays) {
    SCOPED_TRACE(display.second.empty() ? "no DISPLAY" : display.second);
    TemporaryDirectory directory;
    RunOptions options;
    options.program = VIBCNTW_BINARY;
    options.workingDirectory = directory.path;
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    if (!display.first.empty()) options.setEnvironment = {display};
    const ProgramRun r = runProgram(options);
    EXPECT_TRUE(r.exited) << "signal " << r.terminatingSignal;
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.errors, "vibcntw: no display could be opened; vibcnt is the console form of this program\r\n");
    EXPECT_EQ(r.console, "");
  }
}

}  // namespace
}  // namespace vibcnt::program
