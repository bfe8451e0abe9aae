#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/exit_handler.h"
#include "platform/file_unit.h"
#include "support/program_runner.h"

namespace vibcnt::program {
namespace {

// Opening and ending units changes the process, so each case runs in a
// process of its own, in a folder of its own (a death test in the threadsafe
// style runs the whole test again in its child: the child makes its own).

// A process started with standard input and error closed gets those numbers
// back from open(): the file must not take them, or a report would land in it.
TEST(FileUnitDeathTest, NeverTakesTheStandardDescriptors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TemporaryDirectory directory;
  ASSERT_FALSE(directory.path.empty());
  EXPECT_EXIT(
      {
        if (::chdir(directory.path.c_str()) != 0) std::_Exit(2);
        ::close(STDIN_FILENO);
        ::close(STDERR_FILENO);
        const FileUnit& unit = openFileUnit(8, "statedens.csv");
        std::_Exit(unit.descriptor > STDERR_FILENO && ::fcntl(STDIN_FILENO, F_GETFD) < 0 &&
                           ::fcntl(STDERR_FILENO, F_GETFD) < 0
                       ? 0
                       : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The usual end closes the file; the end for a process whose other thread
// may still be writing leaves its descriptor to the end of the process.
TEST(FileUnitDeathTest, ExitHandlerClosesOrLeavesTheDescriptor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TemporaryDirectory directory;
  ASSERT_FALSE(directory.path.empty());
  const struct {
    UnitEnd end;
    int descriptorStillOpen;
  } cases[] = {{UnitEnd::close, 0}, {UnitEnd::leaveDescriptors, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.descriptorStillOpen != 0 ? "leaveDescriptors" : "close");
    EXPECT_EXIT(
        {
          if (::chdir(directory.path.c_str()) != 0) std::_Exit(2);
          const FileUnit& unit = openFileUnit(8, "statedens.csv");
          writeFileRecord(const_cast<FileUnit&>(unit), "row\r\n", 5);
          runExitHandler(c.end);
          // Either way the record is in the file.
          if (readFile(directory.path + "/statedens.csv") != "row\r\n") std::_Exit(10);
          std::_Exit(::fcntl(unit.descriptor, F_GETFD) >= 0 ? 1 : 0);
        },
        ::testing::ExitedWithCode(c.descriptorStillOpen), "");
  }
}

}  // namespace
}  // namespace vibcnt::program
