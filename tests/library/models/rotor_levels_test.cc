// A rotor's levels made in long double reach whole units of 10^-18 cm-1
// through truncatedUnits, and their bounds from those units: each must be
// as the compiler's conversion makes it, on either side of 2^63 and 2^64
// and far past them.
#include "library/models/rotor_levels.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace vibcnt::detail {
namespace {

TEST(RotorLevels, TruncateToUnitsAsTheConversionDoes) {
  std::vector<long double> values = {0.0L,           0.5L,    1.0L,        1.999L,          0x1p62L,
                                     0x1p63L - 1,    0x1p63L, 0x1p63L + 2, 0x1p64L - 1,     0x1p64L,
                                     0x1p64L + 4096, 3.0e22L, 0x1p100L,    0x1p125L * 1.75L};
  std::mt19937_64 random(7);
  for (int k = 0; k < 20000; ++k) {
    // Energies of up to 10^7 cm-1 in units, with their fractions.
    const long double mantissa = std::ldexp(static_cast<long double>(random()), -64);
    values.push_back(std::ldexp(mantissa, static_cast<int>(random() % 84)));
  }
  for (const long double value : values) {
    for (const long double x : {value, -value}) {
      EXPECT_TRUE(truncatedUnits(x) == static_cast<Decimal::Units>(x)) << static_cast<double>(x);
      // A level's bound from its units, as from its energy.
      EXPECT_TRUE(floatingBound(truncatedUnits(x)) == static_cast<Decimal::Units>(x * 0x1p-50L) + 2)
          << static_cast<double>(x);
    }
  }
}

}  // namespace
}  // namespace vibcnt::detail
