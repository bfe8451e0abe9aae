/*
 * Checks the built-in mode table and its conversion from wavenumbers to energy bins two
 * wavenumbers wide. The conversion test first runs convertModeTable() and convertStartEnergy(),
 * which take no arguments and leave their results in the shared modeTable and startBin. The
 * remaining tests call wavenumberToBins() directly and expect halves to be cut off towards zero,
 * whatever the rounding mode.
 */
#include <cfenv>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/energy_grid.h"
#include "engine/mode_table.h"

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

TEST(ModeTable, ConversionLeavesBinSizesInPlace) {
  convertModeTable();
  convertStartEnergy();
  const std::int16_t expectedBins[modeCount] = {55,  204, 425,  533,  549,  647,  763, 794,
                                                809, 812, 1561, 1596, 1614, 1634, 1686};
  for (std::size_t i = 0; i < modeCount; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(modeTable.frequency[i], expectedBins[i]);
    EXPECT_EQ(modeTable.degeneracy[i], 1);
  }
  EXPECT_EQ(startBin, 0);
}

struct Conversion {
  std::int16_t wavenumber;
  std::int16_t bins;
};

// Odd wavenumbers lose their half: rounding to nearest (even or away) would
// give one bin more for every one of these.
TEST(WavenumberToBins, TruncatesOddWavenumbers) {
  // The negative cases tell truncation from an arithmetic shift: -1 must give 0 and -3 must give
  // -1, where a shift would give -1 and -2.
  const Conversion cases[] = {{111, 55},      {851, 425},   {1067, 533},   {1099, 549},     {1295, 647},
                              {1527, 763},    {3123, 1561}, {409, 204},    {1618, 809},     {0, 0},
                              {1, 0},         {2, 1},       {10000, 5000}, {10001, 5000},   {10002, 5001},
                              {32767, 16383}, {-1, 0},      {-3, -1},      {-32768, -16384}};
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.wavenumber);
    EXPECT_EQ(wavenumberToBins(c.wavenumber), c.bins);
  }
}

TEST(WavenumberToBins, IgnoresAndKeepsTheRoundingMode) {
  const int original = std::fegetround();
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TONEAREST, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    // 111 / 2 is 55.5, which FE_UPWARD and FE_TONEAREST would turn into 56; for -111, FE_DOWNWARD
    // would give -56.
    EXPECT_EQ(wavenumberToBins(111), 55);
    EXPECT_EQ(wavenumberToBins(-111), -55);
    EXPECT_EQ(wavenumberToBins(3373), 1686);
    EXPECT_EQ(std::fegetround(), mode);
  }
  std::fesetround(original);
}

}  // namespace
