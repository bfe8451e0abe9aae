#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "kernel/vector_unit.h"

namespace vibcnt::program {

// The results table: "statedens.csv" in the current directory, unit 8.
inline constexpr int resultsFileUnitNumber = 8;
inline constexpr char resultsFileName[] = "statedens.csv";

// cm-1 to kcal/mol: the single-precision number nearest to 0.002859, widened.
// It is exactly 0.00285899988375604152679443359375, not the double nearest to
// 0.002859, so 10000 cm-1 carries 28.589998837560415 kcal/mol.
inline constexpr double kcalPerWavenumber = static_cast<double>(0.002859F);

// The two header records: the columns' names, then their units.
inline constexpr char columnNamesRecord[] = "'E', 'E','N(E)','G(E)'";
inline constexpr char columnUnitsRecord[] = "'cm-1/molecule','kcal/mole','/cm-1','dimensionless'";

// One field of a data row: a number in fixed or exponent form, `width`
// columns with `digits` decimals or significant digits, or literal text.
struct RowField {
  enum class Form { fixed, exponent, literal };
  Form form;
  int width;
  int digits;
  const char* text;
};

template <std::size_t N>
constexpr RowField literalField(const char (&text)[N]) {
  return {RowField::Form::literal, static_cast<int>(N - 1), 0, text};
}

// A data row, left to right: E in cm-1, E in kcal/mol, N(E), G(E).
inline constexpr RowField resultsRowFields[] = {
    {RowField::Form::fixed, 9, 1, nullptr},     literalField(", "),
    {RowField::Form::fixed, 9, 3, nullptr},     literalField(",  "),
    {RowField::Form::exponent, 15, 7, nullptr}, literalField(", "),
    {RowField::Form::exponent, 15, 7, nullptr},
};

constexpr std::size_t layoutLength(std::span<const RowField> fields) {
  std::size_t length = 0;
  for (const RowField& field : fields) length += static_cast<std::size_t>(field.width);
  return length;
}

inline constexpr std::size_t resultsRowLength = layoutLength(resultsRowFields);
static_assert(resultsRowLength == 55, "a data row is 55 characters");

// The number of data rows for a table that starts at startBin on a grid whose
// top bin is topBin: (topBin + 100 - startBin) / 100, truncated toward zero.
// On the 5000-bin grid: 51 for 0, 50 for 1, 1 for 4901 to 5000, 0 above.
std::int32_t resultsRowCount(std::int16_t startBin, std::int32_t topBin);

// One data row: E in cm-1 (9.1), ", ", E in kcal/mol (9.3), ",  ", N(E) and,
// after ", ", G(E), both in exponent form (15.7). For example
//   (1400, 4.0026, 0.5, 46) -> "   1400.0,     4.003,    0.5000000E+00,   0.4600000E+02"
void renderResultsRow(double energyInWavenumbers, double energyInKcal, double density, double sumOfStates, char* row);

// Writes the whole table to a new or emptied "statedens.csv": the two header
// records, then one row for every 100th bin from startBin, each record one
// write with CR LF. The counts are the numbers of states by bin, the ground
// state taken out of bin 0: N(E) at bin j is binCounts[j] * 0.5 and G(E) the
// running total binCounts[0..j], the sum of states without the ground state.
// The file is left open for the end of the run to close. A file that cannot
// be opened or written ends the run through the fatal error report.
// The sums go through kernels for `width`, which the processor must have.
// requires startBin >= 0, binCounts.size() >= 1 and the total of binCounts
//          below 2^32
void writeResultsTable(std::int16_t startBin, std::span<const std::uint16_t> binCounts,
                       kernel::VectorWidth width = kernel::processorVectorWidth());

}  // namespace vibcnt::program
