#pragma once

#include <cstdint>

#include "engine/mode_table.h"
#include "grid/energy_grid.h"

namespace vibcnt {

// The fixed storage the run is built on, shared by its phases: each phase
// reads only what the earlier ones have finished.

// The run's mode table: wavenumbers until the mode conversion, bin sizes after.
extern ModeTable modeTable;

// The energy of the first results row, in cm-1, and the same in bins, which
// the start-energy conversion sets.
inline constexpr std::int16_t startEnergy = 0;
extern std::int16_t startBin;

// The state counts by bin, filled by the direct count and modified at the
// results rows by the results writer.
extern double sumCounts[EnergyGrid::binCount];
extern double binCounts[EnergyGrid::binCount];

}  // namespace vibcnt
