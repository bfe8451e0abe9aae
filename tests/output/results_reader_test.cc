// The readers beside the writers, held to the program's own output: every
// row a run writes reads back to values that render to the very
// same bytes, so that a change of the format breaks here, not in a host.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "output/results_reader.h"

#include "output/results_file.h"
#include "support/program_runner.h"

namespace vibcnt::program {
namespace {

TEST(ResultsReader, EveryRowOfARunReadsBackToItsBytes) {
  const std::string& file = builtProgramOutput().results;
  const std::optional<std::vector<ResultsRow>> rows = readResultsTable(file);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 51U);
  std::string again = std::string(columnNamesRecord) + "\r\n" + columnUnitsRecord + "\r\n";
  for (const ResultsRow& row : *rows) {
    char rendered[resultsRowLength];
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
  const std::string file = builtProgramOutput().results;
  const std::string row1400 = "   1400.0,     4.003,    0.5000000E+00,   0.4600000E+02";
  ASSERT_NE(file.find(row1400), std::string::npos);
  const auto with = [&file, &row1400](const std::string& instead) {
    std::string changed = file;
    changed.replace(changed.find(row1400), row1400.size(), instead);
    return changed;
  };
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
  EXPECT_TRUE(readResultsTable(std::string(columnNamesRecord) + "\r\n" + columnUnitsRecord + "\r\n")->empty());
}

}  // namespace
}  // namespace vibcnt::program
