#include <string>

#include <gtest/gtest.h>

#include "program_runner.h"

namespace {

class Program : public ::testing::Test {
 protected:
  TemporaryDirectory directory;

  ProgramRun run(RunOptions options = {}) {
    options.workingDirectory = directory.path;
    return runProgram(options);
  }
};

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

}  // namespace
