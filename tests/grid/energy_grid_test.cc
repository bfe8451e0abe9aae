#include <cfenv>
#include <cstdint>

#include <gtest/gtest.h>

#include "grid/energy_grid.h"

namespace vibcnt::program {
namespace {

struct Conversion {
  std::int16_t wavenumber;
  std::int16_t bins;
};

// Odd wavenumbers lose their half: rounding to nearest (even or away) would
// give one bin more for every one of these.
TEST(WavenumberToBins, TruncatesOddWavenumbers) {
  const Conversion cases[] = {{111, 55},      {851, 425},   {1067, 533},   {1099, 549},     {1295, 647},
                              {1527, 763},    {3123, 1561}, {409, 204},    {1618, 809},     {0, 0},
                              {1, 0},         {2, 1},       {10000, 5000}, {10001, 5000},   {10002, 5001},
                              {32767, 16383}, {-1, 0},      {-3, -1},      {-32768, -16384}};
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.wavenumber);
    EXPECT_EQ(EnergyGrid::wavenumberToBins(c.wavenumber), c.bins);
  }
}

TEST(WavenumberToBins, IgnoresAndKeepsTheRoundingMode) {
  const int original = std::fegetround();
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TONEAREST, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(EnergyGrid::wavenumberToBins(111), 55);
    EXPECT_EQ(EnergyGrid::wavenumberToBins(-111), -55);
    EXPECT_EQ(EnergyGrid::wavenumberToBins(3373), 1686);
    EXPECT_EQ(std::fegetround(), mode);
  }
  std::fesetround(original);
}

}  // namespace
}  // namespace vibcnt::program
