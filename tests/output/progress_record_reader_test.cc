// The readers beside the writers, held to the program's own output: every
// record a run writes reads back to values that render to the very
// same bytes, so that a change of the format breaks here, not in a host.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "output/progress_record_reader.h"

#include "output/progress_record.h"
#include "support/program_runner.h"

namespace vibcnt::program {
namespace {

TEST(ProgressRecordReader, EveryRecordOfARunReadsBackToItsBytes) {
  const std::string& console = builtProgramOutput().console;
  ASSERT_EQ(console.size(), 128 * progressRecordLength);
  for (std::size_t at = 0; at < console.size(); at += progressRecordLength) {
    const std::string_view written(console.data() + at, progressRecordLength);
    SCOPED_TRACE(std::string(written.substr(0, 36)));
    const std::optional<ProgressRecord> record = readProgressRecord(written);
    ASSERT_TRUE(record.has_value());
    char rendered[progressRecordLength];
    renderProgressRecord(*record, rendered);
    EXPECT_EQ(std::string_view(rendered, sizeof rendered), written);
  }
}

TEST(ProgressRecordReader, ReadsTheFieldsAndRefusesOtherText) {
  EXPECT_EQ(readProgressRecord("        5000   1094.00000000000     ")->count, 1094.0);
  EXPECT_EQ(readProgressRecord("         500  0.000000000000000E+000\r\n")->binIndex, 500);
  for (const char* other : {"", "        5000   1094.00000000000", "        5000   1094.0000000000x     ",
                            "        50.5   1094.00000000000     ", "                 1094.00000000000     "}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(readProgressRecord(other).has_value());
  }
}

}  // namespace
}  // namespace vibcnt::program
