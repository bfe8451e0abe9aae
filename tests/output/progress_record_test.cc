/*
 * Pins the exact text of progress records, byte for byte. Two helpers render into strings filled
 * with question marks, so the tests compare whole buffers, padding included. One test covers the
 * 24-column count alone, the other the complete line with its bin index and line end.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "output/progress_record.h"

namespace vibcnt::program {
namespace {

std::string countField(double value) {
  // A column the renderer leaves unwritten stays '?' and fails the comparison. The renderer gets
  // only a pointer, so the string must already hold all 24 characters.
  std::string field(24, '?');
  renderCountField(value, field.data());
  return field;
}

std::string record(std::int32_t binIndex, double count) {
  std::string out(progressRecordLength, '?');
  renderProgressRecord({binIndex, count}, out.data());
  return out;
}

struct CountCase {
  double value;
  const char* field;
};

// Fixed form keeps 15 significant digits, so 123 has three before the point and twelve after. Zero
// takes the exponent form and loses its minus sign; infinity and NaN fill the field with
// asterisks.
TEST(CountField, FixedFormInsideItsRangeExponentFormOutside) {
  const CountCase cases[] = {
      {0.0, "  0.000000000000000E+000"},
      {-0.0, "  0.000000000000000E+000"},
      {1.0, "   1.00000000000000     "},
      {17.0, "   17.0000000000000     "},
      {123.0, "   123.000000000000     "},
      {1094.0, "   1094.00000000000     "},
      {0.5, "  0.500000000000000     "},
      {0.05, "  5.000000000000000E-002"},
      {999999999999999.0, "   999999999999999.     "},
      {1e15, "  1.000000000000000E+015"},
      {1e-5, "  1.000000000000000E-005"},
      {0.1, "  0.100000000000000     "},
      // The double below 0.1 rounds to 0.100000000000000 at 15 digits: fixed.
      {std::nextafter(0.1, 0.0), "  0.100000000000000     "},
      // Rounded to 15 digits it reaches 10^15: exponent form.
      {999999999999999.5, "  9.999999999999995E+014"},
      {0.09999999999999, "  9.999999999999000E-002"},
      {-1.0, "  -1.00000000000000     "},
      {-0.5, " -0.500000000000000     "},
      {-0.05, " -5.000000000000000E-002"},
      {std::numeric_limits<double>::max(), "  1.797693134862316E+308"},
      {std::numeric_limits<double>::denorm_min(), "  4.940656458412465E-324"},
      {730272.0, "   730272.000000000     "},
      {std::numeric_limits<double>::infinity(), "************************"},
      {std::numeric_limits<double>::quiet_NaN(), "************************"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(countField(c.value), c.field);
  }
}

TEST(ProgressRecord, IsThirtySixColumnsAndALineEnd) {
  // The index is right-aligned in 12 columns and the count takes 24, which makes 36 before the CR
  // LF.
  EXPECT_EQ(record(500, 0.0), "         500  0.000000000000000E+000\r\n");
  EXPECT_EQ(record(3000, 1.0), "        3000   1.00000000000000     \r\n");
  EXPECT_EQ(record(5000, 1094.0), "        5000   1094.00000000000     \r\n");
  EXPECT_EQ(record(3500, 108.0), "        3500   108.000000000000     \r\n");
  // The smallest 32-bit index is written as a difference because 2147483648 does not fit an int;
  // its 11 characters leave one leading blank.
  EXPECT_EQ(record(-2147483647 - 1, -0.05), " -2147483648 -5.000000000000000E-002\r\n");
}

}  // namespace
}  // namespace vibcnt::program
