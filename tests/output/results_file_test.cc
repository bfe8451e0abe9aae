/*
 * Pins the text format of the results table: the conversion factor, the two header records, the
 * columns of a row and the number of rows. Rows are rendered through one helper that derives the
 * kcal column from the energy, so an expected row depends on the factor as well as on the layout.
 */
#include <string>

#include <gtest/gtest.h>

#include "output/results_file.h"

namespace vibcnt::program {
namespace {

// The buffer starts full of question marks, so a column the renderer leaves unwritten shows up in
// the comparison.
std::string row(double energy, double density, double sum) {
  std::string out(resultsRowLength, '?');
  renderResultsRow(energy, energy * kcalPerWavenumber, density, sum, out.data());
  return out;
}

// The decimal 0.002859 rounded to float and then widened to double, which differs from the double
// nearest to it.
TEST(ResultsFile, ConversionFactorIsTheWidenedSinglePrecisionValue) {
  EXPECT_EQ(kcalPerWavenumber, 0.00285899988375604152679443359375);
  EXPECT_NE(kcalPerWavenumber, 0.002859);
  EXPECT_EQ(10000.0 * kcalPerWavenumber, 28.589998837560415);
}

// The apostrophes belong to the records, and one blank stands after the
// first comma only.
TEST(ResultsFile, HeaderRecordsKeepTheirApostrophesAndBlanks) {
  EXPECT_EQ(std::string(columnNamesRecord), "'E', 'E','N(E)','G(E)'");
  EXPECT_EQ(std::string(columnUnitsRecord), "'cm-1/molecule','kcal/mole','/cm-1','dimensionless'");
}

// The mantissa is below one, so 1 is written 0.1000000E+01. An exponent of three digits takes the
// place of the letter E: 1e300 becomes 0.1000000+301.
TEST(ResultsFile, RowsInTheirFixedColumns) {
  const struct {
    double energy, density, sum;
    const char* row;
  } cases[] = {
      {0, 0, 0, "      0.0,     0.000,    0.0000000E+00,   0.0000000E+00"},
      {200, 0, 1, "    200.0,     0.572,    0.0000000E+00,   0.1000000E+01"},
      {1400, 0.5, 46, "   1400.0,     4.003,    0.5000000E+00,   0.4600000E+02"},
      {3600, 2, 1530, "   3600.0,    10.292,    0.2000000E+01,   0.1530000E+04"},
      {4000, 2.5, 3126, "   4000.0,    11.436,    0.2500000E+01,   0.3126000E+04"},
      {7600, 90.5, 104285, "   7600.0,    21.728,    0.9050000E+02,   0.1042850E+06"},
      {7800, 105.5, 124199, "   7800.0,    22.300,    0.1055000E+03,   0.1241990E+06"},
      {10000, 547, 730271, "  10000.0,    28.590,    0.5470000E+03,   0.7302710E+06"},
      // Fields too small for their values fill with asterisks; the row still stands.
      {-123456789, -1e300, 1e300, "*********, *********,   -0.1000000+301,   0.1000000+301"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(row(c.energy, c.density, c.sum), c.row);
  }
}

// Up to the top bin the count is (5000 - startBin) / 100 + 1 in whole numbers: 4901 gives 0 + 1 =
// 1. A start above the top gives 0.
TEST(ResultsFile, RowCountFollowsTheStartBin) {
  const struct {
    std::int16_t startBin;
    std::int32_t rows;
  } cases[] = {{0, 51}, {1, 50}, {99, 50}, {100, 50}, {4900, 2}, {4901, 1}, {5000, 1}, {5001, 0}, {5100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startBin);
    EXPECT_EQ(resultsRowCount(c.startBin, 5000), c.rows);
    if (c.rows > 0) {
      // The last row must not pass the top bin: from 99, 50 rows end at 99 + 4900 = 4999.
      EXPECT_LE(c.startBin + 100 * (c.rows - 1), 5000);
    }
  }
}

}  // namespace
}  // namespace vibcnt::program
