#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/mode_table.h"
#include "engine/run_data.h"
#include "engine/run_phases.h"
#include "grid/energy_grid.h"

namespace vibcnt::program {
namespace {

TEST(ModeTable, BuiltInTableIsAscendingPositiveAndNonDegenerate) {
  for (std::size_t i = 0; i < modeCount; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_GT(builtInWavenumbers[i], 0);
    if (i > 0) {
      EXPECT_GT(builtInWavenumbers[i], builtInWavenumbers[i - 1]);
    }
    EXPECT_EQ(builtInDegeneracies[i], 1);
  }
}

// The run's two conversion phases on run data of their own: the table holds
// bin sizes in place of its wavenumbers, the degeneracies stay, and the
// start bin is set; and the compiler's description of the converted table
// says the same.
TEST(ModeTable, ConversionPhasesLeaveBinSizesInPlace) {
  std::uint16_t counts[EnergyGrid::binCount]{};
  RunData run{{builtInWavenumbers, builtInDegeneracies}, -1, counts, kernel::VectorWidth::baseline};
  convertModeTable(run);
  convertStartEnergy(run);
  const std::int16_t expectedBins[modeCount] = {55,  204, 425,  533,  549,  647,  763, 794,
                                                809, 812, 1561, 1596, 1614, 1634, 1686};
  for (std::size_t i = 0; i < modeCount; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(run.modeTable.frequency[i], expectedBins[i]);
    EXPECT_EQ(run.modeTable.degeneracy[i], 1);
    EXPECT_EQ(builtInModeTableInBins()[i].frequency, expectedBins[i]);
    EXPECT_EQ(builtInModeTableInBins()[i].degeneracy, 1);
  }
  EXPECT_EQ(run.startBin, 0);
}

TEST(ModeTable, ConversionKeepsDegeneraciesAndTakesAnyTable) {
  ModeTable table{};
  table.frequency = {0, 1, 2, 10001, 10002, -3, 111, 3373, 5, 6, 7, 8, 9, 32767, -32768};
  table.degeneracy = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  convertToBins(table);
  const std::array<std::int16_t, modeCount> expectedBins = {0, 0, 1, 5000, 5001, -1,    55,    1686,
                                                            2, 3, 3, 4,    4,    16383, -16384};
  EXPECT_EQ(table.frequency, expectedBins);
  EXPECT_EQ(table.degeneracy, (std::array<std::int16_t, modeCount>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

}  // namespace
}  // namespace vibcnt::program
