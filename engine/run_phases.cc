#include "engine/run_phases.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/direct_count.h"
#include "engine/mode_table.h"
#include "engine/run_data.h"
#include "grid/energy_grid.h"
#include "output/progress_record.h"
#include "output/results_file.h"

namespace vibcnt {
namespace {

// The built-in table as the mode conversion leaves it, for the proof below
// only: the run converts its own table at run time.
constexpr std::array<VibrationalMode, modeCount> builtInModesInBins() {
  std::array<VibrationalMode, modeCount> modes{};
  for (std::size_t i = 0; i < modeCount; ++i) {
    modes[i] = {EnergyGrid::wavenumberToBins(builtInWavenumbers[i]), builtInDegeneracies[i]};
  }
  return modes;
}

static_assert(stateCountBound(builtInModesInBins(), EnergyGrid::topBin) < (std::uint64_t{1} << 32),
              "every count of the built-in table must be a whole number below 2^32");

}  // namespace

void convertModeTable() { convertToBins(modeTable); }

void convertStartEnergy() { startBin = EnergyGrid::wavenumberToBins(startEnergy); }

void countModeTableStates() {
  std::array<VibrationalMode, modeCount> modes{};
  for (std::size_t i = 0; i < modeCount; ++i) modes[i] = modeAt(modeTable, i);
  // The sink ends in the record writer, and the writer in the console write:
  // the write then returns straight to the pass (see writeConsoleRecord).
  const RecordSink writeRecords{
      [](void* /*context*/, std::int32_t binIndex, double count) { writeProgressRecord(binIndex, count); }, nullptr};
  countsAreNarrow = countNarrowStatesFirst(modes, narrowBinCounts, binCounts, writeRecords);
}

void writeResultsFile() {
  if (countsAreNarrow) {
    writeResultsTable(startBin, narrowBinCounts);
  } else {
    writeResultsTable(startBin, binCounts);
  }
}

}  // namespace vibcnt
