/*
 * Builds the results table from the counts by bin and writes it record by record. The table writer
 * carries a running sum from row to row, derives four numbers for each row and passes them to the
 * row renderer. The renderer expands the field layout at compile time, so each field's column,
 * width and value index are constants. Header and data records leave through the same helper,
 * which adds the line end.
 */
#include "output/results_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <utility>

#include "fields/field_layout.h"
#include "grid/energy_grid.h"
#include "kernel/cell_passes.h"
#include "platform/file_unit.h"

namespace vibcnt::program {
namespace {

// A record with room for its CR LF, written in one piece.
void writeRecord(FileUnit& file, const char* text, std::size_t length) {
  // Sized for the data row, the longest record: the headers take 22 and 51 characters, a row 55.
  char record[resultsRowLength + 2];
  assert(length <= resultsRowLength);
  std::copy_n(text, length, record);
  record[length] = '\r';
  record[length + 1] = '\n';
  writeFileRecord(file, record, length + 2);
}

// The row's fields one by one, each laid out for its own width and digits.
constexpr int columnOf(std::size_t fieldIndex) {
  // The widths 9, 2, 9, 3, 15, 2, 15 put the fields at columns 0, 9, 11, 20, 23, 38 and 40.
  int column = 0;
  for (std::size_t k = 0; k < fieldIndex; ++k) column += resultsRowFields[k].width;
  return column;
}

constexpr std::size_t numberFieldCount(std::span<const RowField> fields) {
  std::size_t count = 0;
  for (const RowField& field : fields) count += field.form == RowField::Form::literal ? 0 : 1;
  return count;
}

template <std::size_t fieldIndex>
[[gnu::always_inline]] inline void renderRowField(const double* values, char* row) {
  constexpr RowField field = resultsRowFields[fieldIndex];
  // Literals use up no value, so a field's value index is the number of number fields before it:
  // field 4 has fields 0 and 2 before it and takes values[2].
  constexpr std::size_t valueIndex = numberFieldCount(std::span(resultsRowFields).first(fieldIndex));
  char* const at = row + columnOf(fieldIndex);
  if constexpr (field.form == RowField::Form::fixed) {
    detail::renderFixedInline(values[valueIndex], field.width, field.digits, at);
  } else if constexpr (field.form == RowField::Form::exponent) {
    detail::renderExponentInline(values[valueIndex], field.width, field.digits, at);
  } else {
    // Copies the width only, without the literal's terminating zero, which would land in the next
    // field's first column.
    std::memcpy(at, field.text, static_cast<std::size_t>(field.width));
  }
}

template <std::size_t... fieldIndex>
void renderRowFields(const double* values, char* row, std::index_sequence<fieldIndex...>) {
  (renderRowField<fieldIndex>(values, row), ...);
}

}  // namespace

void writeResultsTable(std::int16_t startBin, std::span<const std::uint16_t> binCounts, kernel::VectorWidth width) {
  // requires a start inside the grid: below bin 0 the rows would leave the array
  assert(startBin >= 0);
  // With no bins the top bin would be -1, and there would be no count to read.
  assert(!binCounts.empty());
  const auto topBin = static_cast<std::int32_t>(binCounts.size()) - 1;

  FileUnit& file = openFileUnit(resultsFileUnitNumber, resultsFileName);
  // The size less one leaves the string's terminating zero out of the file.
  writeRecord(file, columnNamesRecord, sizeof columnNamesRecord - 1);
  writeRecord(file, columnUnitsRecord, sizeof columnUnitsRecord - 1);

  const std::int32_t rowCount = resultsRowCount(startBin, topBin);
  const kernel::CellTotal total = kernel::cellTotalFor(width);
  // The sum of states up to the row bin, carried from row to row.
  std::uint32_t sumOfStates = 0;
  // Starts at 0, not at startBin, so that the first row's sum takes in the bins below the start:
  // from startBin 250 the first row adds bins 0 to 250, the second 251 to 350.
  std::size_t summedTo = 0;  // the bins below this one are in sumOfStates
  for (std::int32_t rowNumber = 1; rowNumber <= rowCount; ++rowNumber) {
    const std::int32_t rowBin = startBin + EnergyGrid::binsPerResultsRow * (rowNumber - 1);
    const auto bin = static_cast<std::size_t>(rowBin);
    // The range ends before bin + 1, so the row's own bin is counted. The sum is 32 bits wide and
    // would wrap if the total reached 2^32.
    sumOfStates += total(binCounts.data(), summedTo, bin + 1);
    summedTo = bin + 1;
    const double energyInWavenumbers = static_cast<double>(bin) * EnergyGrid::wavenumbersPerBin;
    const double energyInKcal = energyInWavenumbers * kcalPerWavenumber;
    // A density is per cm-1, not per bin.
    const double density = static_cast<double>(binCounts[bin]) * static_cast<double>(EnergyGrid::binsPerWavenumber);
    char row[resultsRowLength];
    renderResultsRow(energyInWavenumbers, energyInKcal, density, static_cast<double>(sumOfStates), row);
    writeRecord(file, row, sizeof row);
  }
}

std::int32_t resultsRowCount(std::int16_t startBin, std::int32_t topBin) {
  // Adding one row step before dividing counts the start row itself: with top bin 5000, start 4900
  // gives 200 / 100 = 2 rows, bins 4900 and 5000. A result of zero or less leaves the table with
  // its headers alone.
  return (topBin + EnergyGrid::binsPerResultsRow - startBin) / EnergyGrid::binsPerResultsRow;
}

void renderResultsRow(double energyInWavenumbers, double energyInKcal, double density, double sumOfStates, char* row) {
  // The order must follow the number fields of the layout from left to right; the assertion below
  // checks how many there are, not their order.
  const double values[] = {energyInWavenumbers, energyInKcal, density, sumOfStates};
  static_assert(std::size(values) == numberFieldCount(resultsRowFields));
  renderRowFields(values, row, std::make_index_sequence<std::size(resultsRowFields)>());
}

}  // namespace vibcnt::program
