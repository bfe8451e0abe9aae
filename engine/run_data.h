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

// The number of states in each bin, filled by the direct count and read by
// the results writer; the sums of states are their running total, derived
// where the results need them. Every count of the built-in table is a whole
// number below 2^32, so 32-bit integers hold them exactly. The count tries
// 16 bits first, which hold them too as long as none reaches 65535, and
// says in countsAreNarrow which array it left them in. Aligned for the
// count's vector stores; zero until the count, as static storage starts.
alignas(32) extern std::uint16_t narrowBinCounts[EnergyGrid::binCount];
alignas(32) extern std::uint32_t binCounts[EnergyGrid::binCount];
extern bool countsAreNarrow;

}  // namespace vibcnt
