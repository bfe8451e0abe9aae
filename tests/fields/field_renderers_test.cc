/*
 * Checks the renderers that write a number into a field of fixed width, right-justified and
 * without a terminator. The helpers fixed(), exponent() and integer() each give their renderer a
 * buffer of exactly that width and return it as a string for comparison. A value that does not
 * fit, or is not finite, fills the field with asterisks; a leading "0" before the point is dropped
 * first if that makes room.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "fields/field_renderers.h"

namespace vibcnt::program {
namespace {

std::string fixed(double value, int width, int decimals) {
  // A column that the renderer leaves unwritten stays "?" and fails the comparison.
  std::string field(static_cast<std::size_t>(width), '?');
  renderFixed(value, width, decimals, field.data());
  return field;
}

std::string exponent(double value, int width, int digits) {
  std::string field(static_cast<std::size_t>(width), '?');
  renderExponent(value, width, digits, field.data());
  return field;
}

std::string integer(long long value, int width) {
  std::string field(static_cast<std::size_t>(width), '?');
  renderInteger(value, width, field.data());
  return field;
}

// digits means decimals after the point for renderFixed() and significant digits for
// renderExponent().
struct FieldCase {
  double value;
  int width;
  int digits;
  const char* field;
};

TEST(RenderFixed, LaysOutRoundedDigits) {
  const float kcalPerWavenumber = 0.002859F;
  const FieldCase cases[] = {
      {0.0, 9, 1, "      0.0"},
      {-0.0, 9, 1, "      0.0"},
      {0.0, 9, 3, "    0.000"},
      {200.0, 9, 1, "    200.0"},
      {10000.0, 9, 1, "  10000.0"},
      {200.0 * double{kcalPerWavenumber}, 9, 3, "    0.572"},
      {10000.0 * double{kcalPerWavenumber}, 9, 3, "   28.590"},
      {3600.0 * double{kcalPerWavenumber}, 9, 3, "   10.292"},
      {0.125, 5, 2, " 0.13"},  // exact tie, away from zero
      {-0.125, 6, 2, " -0.13"},
      {2.5, 3, 0, " 3."},
      {0.5, 2, 0, "1."},
      {-0.25, 5, 2, "-0.25"},
      {-0.25, 4, 2, "-.25"},  // the "-" takes the last free column
      {0.25, 3, 2, ".25"},    // no room for the "0"
      {-0.25, 3, 2, "***"},
      {123456.0, 6, 1, "******"},
      {99999.96, 7, 1, "*******"},  // rounds to 100000.0, one digit more
      {99999.94, 7, 1, "99999.9"},
      {-0.0004, 6, 3, " 0.000"},  // rounds to zero: no sign
      {1e20, 25, 2, " 100000000000000000000.00"},
      {std::numeric_limits<double>::infinity(), 9, 1, "*********"},
      {std::numeric_limits<double>::quiet_NaN(), 9, 3, "*********"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(fixed(c.value, c.width, c.digits), c.field);
  }
}

TEST(RenderExponent, LaysOutDigitsAndExponent) {
  // Seven digits need at least 12 columns: the point, the digits and four for the exponent. A
  // minus sign makes it 13, and the leading "0" takes one more. The mantissa lies below 1, so 1e99
  // has exponent 100; three exponent digits push out the "E" and the width stays the same.
  const FieldCase cases[] = {
      {0.0, 15, 7, "  0.0000000E+00"},
      {-0.0, 15, 7, "  0.0000000E+00"},
      {0.5, 15, 7, "  0.5000000E+00"},
      {2.5, 15, 7, "  0.2500000E+01"},
      {547.0, 15, 7, "  0.5470000E+03"},
      {730271.0, 15, 7, "  0.7302710E+06"},
      {104285.0, 15, 7, "  0.1042850E+06"},
      {0.99999999, 15, 7, "  0.1000000E+01"},  // carry into a new leading digit
      {12345675.0, 15, 7, "  0.1234568E+08"},  // exact tie, away from zero
      {-12345675.0, 15, 7, " -0.1234568E+08"},
      {-0.5, 13, 7, "-.5000000E+00"},
      {-0.5, 12, 7, "************"},
      {0.5, 11, 7, "***********"},
      {0.5, 12, 7, ".5000000E+00"},
      {1e-120, 12, 3, "   0.100-119"},
      {1e100, 12, 3, "   0.100+101"},
      {1e99, 12, 3, "   0.100+100"},
      {1e98, 12, 3, "   0.100E+99"},
      {std::numeric_limits<double>::denorm_min(), 12, 3, "   0.494-323"},
      {-std::numeric_limits<double>::infinity(), 15, 7, "***************"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(exponent(c.value, c.width, c.digits), c.field);
  }
}

TEST(RenderInteger, RightJustifiesOrFillsWithAsterisks) {
  EXPECT_EQ(integer(500, 12), "         500");
  EXPECT_EQ(integer(0, 12), "           0");
  EXPECT_EQ(integer(-42, 4), " -42");
  EXPECT_EQ(integer(12345, 4), "****");
  EXPECT_EQ(integer(-2147483648LL, 12), " -2147483648");
  // The magnitude of this value does not fit in a long long, so simply negating it would overflow.
  // Sign and 19 digits fill the 20 columns exactly.
  EXPECT_EQ(integer(std::numeric_limits<long long>::min(), 20), "-9223372036854775808");
}

}  // namespace
}  // namespace vibcnt::program
