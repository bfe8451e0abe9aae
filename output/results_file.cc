#include "output/results_file.h"

#include <algorithm>
#include <cassert>

#include "grid/energy_grid.h"
#include "output/field_renderers.h"
#include "platform/file_unit.h"

namespace vibcnt {
namespace {

// A record with room for its CR LF, written in one piece.
void writeRecord(FileUnit& file, const char* text, std::size_t length) {
  char record[resultsRowLength + 2];
  assert(length <= resultsRowLength);
  std::copy_n(text, length, record);
  record[length] = '\r';
  record[length + 1] = '\n';
  writeFileRecord(file, record, length + 2);
}

}  // namespace

std::int32_t resultsRowCount(std::int16_t startBin, std::int32_t topBin) {
  return (topBin + EnergyGrid::binsPerResultsRow - startBin) / EnergyGrid::binsPerResultsRow;
}

void renderResultsRow(double energyInWavenumbers, double energyInKcal, double density, double sumOfStates, char* row) {
  const double values[] = {energyInWavenumbers, energyInKcal, density, sumOfStates};
  const double* value = values;
  for (const RowField& field : resultsRowFields) {
    switch (field.form) {
      case RowField::Form::fixed: renderFixed(*value++, field.width, field.digits, row); break;
      case RowField::Form::exponent: renderExponent(*value++, field.width, field.digits, row); break;
      case RowField::Form::literal: std::copy_n(field.text, field.width, row); break;
    }
    row += field.width;
  }
  assert(value == std::end(values));
}

void writeResultsTable(std::int16_t startBin, std::span<const std::uint32_t> binCounts) {
  // requires a start inside the grid: below bin 0 the rows would leave the array
  assert(startBin >= 0);
  assert(!binCounts.empty());
  const auto topBin = static_cast<std::int32_t>(binCounts.size()) - 1;

  FileUnit& file = openFileUnit(resultsFileUnitNumber, resultsFileName);
  writeRecord(file, columnNamesRecord, sizeof columnNamesRecord - 1);
  writeRecord(file, columnUnitsRecord, sizeof columnUnitsRecord - 1);

  const std::int32_t rowCount = resultsRowCount(startBin, topBin);
  // The sum of states up to the row bin, carried from row to row.
  std::uint64_t sumOfStates = 0;
  std::size_t summedTo = 0;
  for (std::int32_t rowNumber = 1; rowNumber <= rowCount; ++rowNumber) {
    const std::int32_t rowBin = startBin + EnergyGrid::binsPerResultsRow * (rowNumber - 1);
    const auto bin = static_cast<std::size_t>(rowBin);
    for (; summedTo <= bin; ++summedTo) sumOfStates += binCounts[summedTo];
    const double energyInWavenumbers = static_cast<double>(bin) * EnergyGrid::wavenumbersPerBin;
    const double energyInKcal = energyInWavenumbers * kcalPerWavenumber;
    // A density is per cm-1, not per bin.
    const double density = static_cast<double>(binCounts[bin]) * static_cast<double>(EnergyGrid::binsPerWavenumber);
    char row[resultsRowLength];
    renderResultsRow(energyInWavenumbers, energyInKcal, density, static_cast<double>(sumOfStates), row);
    writeRecord(file, row, sizeof row);
  }
}

}  // namespace vibcnt
