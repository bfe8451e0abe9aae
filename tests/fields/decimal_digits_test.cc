/*
 * Checks the two roundings of a double to decimal digits, one to a number of significant digits
 * and one to a number of decimals. Both return a DecimalDigits whose value reads as 0.digits times
 * ten to the power pointPosition, with the sign kept apart. The expected digits follow from the
 * exact binary value of the double, with exact ties rounded away from zero.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "fields/decimal_digits.h"

namespace vibcnt::program {
namespace {

std::string digitsOf(const DecimalDigits& d) { return {d.digits, static_cast<std::size_t>(d.count)}; }

// pointPosition places the decimal point relative to the first digit: "109" with 4 is 0.109 * 10^4
// = 1090, and "500" with -1 is 0.0500.
struct SignificantCase {
  double value;
  int significant;
  const char* digits;
  int pointPosition;
};

TEST(RoundToSignificantDigits, RoundsTheExactBinaryValue) {
  const SignificantCase cases[] = {
      {1094.0, 3, "109", 4},
      {0.05, 3, "500", -1},
      {0.1, 20, "10000000000000000555", 0},  // 0.1 is slightly above one tenth
      {std::nextafter(0.1, 0.0), 15, "100000000000000", 0},
      {9995.0, 3, "100", 5},  // an exact tie, carried into a new digit
      {0.125, 2, "13", 0},    // an exact tie goes away from zero
      {0.375, 2, "38", 0},
      {2.5, 1, "3", 1},
      {-2.5, 1, "3", 1},
      {1e15, 16, "1000000000000000", 16},
      {999999999999999.0, 15, "999999999999999", 15},
      {730272.0, 7, "7302720", 6},
      {std::numeric_limits<double>::max(), 17, "17976931348623157", 309},
      {std::numeric_limits<double>::denorm_min(), 16, "4940656458412465", -323},
      {std::numeric_limits<double>::min(), 5, "22251", -307},
      {std::ldexp(1.0, 100), 31, "1267650600228229401496703205376", 31},
  };
  for (const SignificantCase& c : cases) {
    SCOPED_TRACE(c.value);
    const DecimalDigits d = roundToSignificantDigits(c.value, c.significant);
    EXPECT_EQ(digitsOf(d), c.digits);
    EXPECT_EQ(d.pointPosition, c.pointPosition);
    EXPECT_EQ(d.negative, c.value < 0);
  }
}

TEST(RoundToSignificantDigits, ZeroKeepsItsSign) {
  const DecimalDigits positive = roundToSignificantDigits(0.0, 4);
  // -0.0 < 0 is false, so the sign check of the table test above could not cover this case.
  const DecimalDigits negative = roundToSignificantDigits(-0.0, 4);
  EXPECT_EQ(digitsOf(positive), "0000");
  EXPECT_FALSE(positive.negative);
  EXPECT_TRUE(negative.negative);
}

struct DecimalsCase {
  double value;
  int decimals;
  const char* digits;
  int pointPosition;
};

TEST(RoundToDecimalPlaces, KeepsIntegerDigitsAndExactlyTheDecimals) {
  const float kcalPerWavenumber = 0.002859F;
  // The digit count is pointPosition plus the decimals asked for: 9.9996 to 3 decimals becomes
  // 10.000, five digits with the point after the second. Zeros directly after the point are kept
  // as digits, so 0.0005 gives "001" with position 0, and 0.4 to 0 decimals gives no digits at
  // all.
  const DecimalsCase cases[] = {
      {200.0 * double{kcalPerWavenumber}, 3, "572", 0},  // 0.57179997..., rounds up
      {0.0005, 3, "001", 0},                             // just above the tie
      {0.0625, 3, "063", 0},                             // an exact tie, away from zero
      {9.9996, 3, "10000", 2},
      {2.5, 0, "3", 1},
      {0.4, 0, "", 0},
      {0.0, 1, "0", 0},
      {10000.0, 1, "100000", 5},
      {1e22, 0, "10000000000000000000000", 23},
      {std::ldexp(1.0, -1074), 3, "000", 0},
      {-1.25, 1, "13", 1},
  };
  for (const DecimalsCase& c : cases) {
    SCOPED_TRACE(c.value);
    const DecimalDigits d = roundToDecimalPlaces(c.value, c.decimals);
    EXPECT_EQ(digitsOf(d), c.digits);
    EXPECT_EQ(d.pointPosition, c.pointPosition);
  }
}

// The smallest subnormal starts at the 324th decimal.
TEST(RoundToDecimalPlaces, ExpandsTheSmallestSubnormalExactly) {
  const DecimalDigits d = roundToDecimalPlaces(std::numeric_limits<double>::denorm_min(), 400);
  ASSERT_EQ(d.count, 400);
  EXPECT_EQ(digitsOf(d).substr(0, 323), std::string(323, '0'));
  EXPECT_EQ(digitsOf(d).substr(323, 20), "49406564584124654417");
  // Significant digits start at the first nonzero one, so the 323 leading zeros move from the
  // digits into pointPosition.
  const DecimalDigits s = roundToSignificantDigits(std::numeric_limits<double>::denorm_min(), 400);
  EXPECT_EQ(digitsOf(s).substr(0, 20), "49406564584124654417");
  EXPECT_EQ(s.pointPosition, -323);
}

}  // namespace
}  // namespace vibcnt::program
