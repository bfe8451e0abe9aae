#include "output/results_file.h"

#include <algorithm>
#include <cassert>

#include "output/field_renderers.h"
#include "platform/file_unit.h"

namespace {

// The grid's grain, 2 cm-1 per bin, as the rows label their energies and
// turn counts per bin into densities per cm-1.
constexpr double wavenumbersPerBin = 2.0;
constexpr double binsPerWavenumber = 0.5;

// Copies a literal's characters, without its terminating NUL.
template <std::size_t N>
void putLiteral(char* out, const char (&text)[N]) {
  std::copy_n(text, N - 1, out);
}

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
  return (topBin + binsPerResultsRow - startBin) / binsPerResultsRow;
}

void renderResultsRow(double energyInWavenumbers, double energyInKcal, double density, double sumOfStates, char* row) {
  renderFixed(energyInWavenumbers, 9, 1, row);
  putLiteral(row + 9, ", ");
  renderFixed(energyInKcal, 9, 3, row + 11);
  putLiteral(row + 20, ",  ");
  renderExponent(density, 15, 7, row + 23);
  putLiteral(row + 38, ", ");
  renderExponent(sumOfStates, 15, 7, row + 40);
}

void writeResultsTable(std::int16_t startBin, std::span<double> binCounts, std::span<double> sumCounts) {
  // requires a start inside the grid: below bin 0 the rows would leave the arrays
  assert(startBin >= 0);
  assert(binCounts.size() == sumCounts.size() && !binCounts.empty());
  const auto topBin = static_cast<std::int32_t>(binCounts.size()) - 1;

  FileUnit& file = openFileUnit(resultsFileUnitNumber, resultsFileName);
  writeRecord(file, headerRecord1, sizeof headerRecord1 - 1);
  writeRecord(file, headerRecord2, sizeof headerRecord2 - 1);

  const std::int32_t rowCount = resultsRowCount(startBin, topBin);
  for (std::int32_t r = 1; r <= rowCount; ++r) {
    const std::int32_t bin = startBin + binsPerResultsRow * (r - 1);
    const auto j = static_cast<std::size_t>(bin);
    const double energyInWavenumbers = static_cast<double>(j) * wavenumbersPerBin;
    const double energyInKcal = energyInWavenumbers * kcalPerWavenumber;
    // A density is per cm-1, not per bin; G(E) leaves the ground state out.
    binCounts[j] = binCounts[j] * binsPerWavenumber;
    sumCounts[j] = sumCounts[j] - 1.0;
    char row[resultsRowLength];
    renderResultsRow(energyInWavenumbers, energyInKcal, binCounts[j], sumCounts[j], row);
    writeRecord(file, row, sizeof row);
  }
}
