// The readers beside the writers, held to the program's own output: every
// record and row a run writes reads back to values that render to the very
// same bytes, so that a change of either format breaks here, not in a host.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "output/progress_record.h"
#include "output/progress_record_reader.h"
#include "output/results_file.h"
#include "output/results_reader.h"
#include "support/program_runner.h"

namespace vibcnt::program {
namespace {

// The text of one run of the program: what it wrote to the console, and the contents of its
// results file.
struct ProgramOutput {
  std::string console;
  std::string results;
};

// The function-local static runs the program at the first call and keeps its output for the later
// ones, so both readers are tested on the same run. It is handed out as const; a test that alters
// the text works on a copy.
const ProgramOutput& programOutput() {
  static const ProgramOutput output = [] {
    TemporaryDirectory directory;
    RunOptions options;
    options.workingDirectory = directory.path;
    const ProgramRun run = runProgram(options);
    // The file has to be read here, before the lambda returns, because TemporaryDirectory removes
    // the folder at the end of its scope.
    return ProgramOutput{run.console, readFile(directory.path + "/statedens.csv")};
  }();
  return output;
}

TEST(ProgressRecordReader, EveryRecordOfARunReadsBackToItsBytes) {
  const std::string& console = programOutput().console;
  // Checked before the loop, since a console text of another length could let the last view run
  // past its end.
  ASSERT_EQ(console.size(), 128 * progressRecordLength);
  for (std::size_t at = 0; at < console.size(); at += progressRecordLength) {
    const std::string_view written(console.data() + at, progressRecordLength);
    // 12 characters of bin number and 24 of count; the line end is left out of the trace.
    SCOPED_TRACE(std::string(written.substr(0, 36)));
    const std::optional<ProgressRecord> record = readProgressRecord(written);
    ASSERT_TRUE(record.has_value());
    char rendered[progressRecordLength];
    renderProgressRecord(*record, rendered);
    EXPECT_EQ(std::string_view(rendered, sizeof rendered), written);
  }
}

TEST(ProgressRecordReader, ReadsTheFieldsAndRefusesOtherText) {
  // A record is accepted without its line end, as here, and with it, as on the next line.
  EXPECT_EQ(readProgressRecord("        5000   1094.00000000000     ")->count, 1094.0);
  EXPECT_EQ(readProgressRecord("         500  0.000000000000000E+000\r\n")->binIndex, 500);
  // Refused in turn: no text, trailing blanks missing, a letter among the digits, a bin that is
  // not whole, and a blank bin.
  for (const char* other : {"", "        5000   1094.00000000000", "        5000   1094.0000000000x     ",
                            "        50.5   1094.00000000000     ", "                 1094.00000000000     "}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(readProgressRecord(other).has_value());
  }
}

TEST(ResultsReader, EveryRowOfARunReadsBackToItsBytes) {
  const std::string& file = programOutput().results;
  const std::optional<std::vector<ResultsRow>> rows = readResultsTable(file);
  ASSERT_TRUE(rows.has_value());
  // One row per 100 bins from bin 0 to bin 5000, both ends included: 5000 / 100 + 1 = 51.
  ASSERT_EQ(rows->size(), 51U);
  std::string again = std::string(columnNamesRecord) + "\r\n" + columnUnitsRecord + "\r\n";
  for (const ResultsRow& row : *rows) {
    char rendered[resultsRowLength];
    // The kcal value goes in as it was read, not recomputed from the wavenumbers, so that column
    // is tested on its own.
    renderResultsRow(row.energyInWavenumbers, row.energyInKcal, row.density, row.sumOfStates, rendered);
    again.append(rendered, sizeof rendered).append("\r\n");
  }
  EXPECT_EQ(again, file);
  EXPECT_EQ(rows->back().energyInWavenumbers, 10000.0);
  EXPECT_EQ(rows->back().density, 547.0);
  EXPECT_EQ(rows->back().sumOfStates, 730271.0);
}

// Text that is not the table as the program writes it reads as nothing,
// never as a table with rows silently dropped.
TEST(ResultsReader, RefusesATableOfAnotherLayout) {
  const std::string file = programOutput().results;
  const std::string row1400 = "   1400.0,     4.003,    0.5000000E+00,   0.4600000E+02";
  // If the row were not in the file, find would give npos and the replace below would throw.
  ASSERT_NE(file.find(row1400), std::string::npos);
  const auto with = [&file, &row1400](const std::string& instead) {
    std::string changed = file;
    changed.replace(changed.find(row1400), row1400.size(), instead);
    return changed;
  };
  // The moved separator and the bad number keep the row's length, so a check of length alone would
  // not catch them. The torn record lacks just its final line feed.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"another header", "'E'\r\n" + file.substr(file.find("\r\n") + 2)},
      {"a column more", with(row1400 + ",   0.1000000E+01")},
      {"a separator moved", with("   1400.0 ,    4.003,    0.5000000E+00,   0.4600000E+02")},
      {"a field that is not a number", with("   1400.0,     4.0x3,    0.5000000E+00,   0.4600000E+02")},
      {"a torn last record", file.substr(0, file.size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(readResultsTable(c.text).has_value());
  }
  // The two header records alone are a valid table: an empty vector, not a missing value.
  EXPECT_TRUE(readResultsTable(std::string(columnNamesRecord) + "\r\n" + columnUnitsRecord + "\r\n")->empty());
}

}  // namespace
}  // namespace vibcnt::program
