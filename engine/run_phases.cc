#include "engine/run_phases.h"

#include <array>
#include <cstddef>

#include "engine/direct_count.h"
#include "engine/mode_table.h"
#include "engine/run_data.h"
#include "grid/energy_grid.h"
#include "output/progress_record.h"
#include "output/results_file.h"

namespace vibcnt {

void convertModeTable() { convertToBins(modeTable); }

void convertStartEnergy() { startBin = EnergyGrid::wavenumberToBins(startEnergy); }

void countModeTableStates() {
  std::array<VibrationalMode, modeCount> modes{};
  for (std::size_t i = 0; i < modeCount; ++i) modes[i] = modeAt(modeTable, i);
  countStates(modes, {sumCounts, binCounts}, writeProgressRecord);
}

void writeResultsFile() { writeResultsTable(startBin, binCounts, sumCounts); }

}  // namespace vibcnt
