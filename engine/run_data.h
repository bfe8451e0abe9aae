#pragma once

#include <cstdint>
#include <span>

#include "engine/mode_table.h"
#include "grid/energy_grid.h"
#include "kernel/vector_unit.h"

namespace vibcnt::program {

// The energy of the first results row, in cm-1.
inline constexpr std::int16_t startEnergy = 0;

// The data a run works on, in one object that the run sequence owns and
// hands to each phase in turn; each phase reads only what the earlier ones
// have finished.
struct RunData {
  // Wavenumbers until the mode conversion, bin sizes after it.
  ModeTable modeTable;
  // startEnergy in bins, which the start-energy conversion sets.
  std::int16_t startBin;
  // The number of states in each bin, filled by the count and read by the
  // results writer; the sums of states are their running total, derived
  // where the results need them. Every count of the built-in table is a
  // whole number below 65535 (proven where the count is made), so 16 bits
  // hold them exactly. Zero until the count, as fresh static storage is,
  // and aligned for the count's vector stores.
  std::span<std::uint16_t, EnergyGrid::binCount> binCounts;
  // The vectors of the processor, asked once by the count for every kernel
  // of the run.
  kernel::VectorWidth vectors;
};

}  // namespace vibcnt::program
