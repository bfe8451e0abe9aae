#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/mode_table.h"
#include "engine/pass_records.h"
#include "grid/energy_grid.h"

// What a host shows of the program, as numbers: its molecule, its grid and
// the records a run writes. A host reads them here, not from the run's own
// tables, so that it depends on the program's face and not its insides.
namespace vibcnt::program::facts {

// One mode of the built-in molecule as the count takes it: its wavenumber
// (cm-1), degeneracy, and its size in bins on the grid.
struct Mode {
  std::int16_t wavenumber;
  std::int16_t degeneracy;
  std::int16_t bins;
};

inline constexpr std::size_t modeCount = program::modeCount;

// The modes in the order of the count, which is the order of the records.
//   {111, 1, 55}, {409, 1, 204}, ..., {3373, 1, 1686}
constexpr std::array<Mode, modeCount> modes() {
  std::array<Mode, modeCount> table{};
  for (std::size_t i = 0; i < modeCount; ++i) {
    table[i] = {builtInWavenumbers[i], builtInDegeneracies[i], EnergyGrid::wavenumberToBins(builtInWavenumbers[i])};
  }
  return table;
}

// The grid: bins of this many cm-1, from 0 to the top.
inline constexpr std::int32_t binWidth = EnergyGrid::wavenumbersPerBin;
inline constexpr std::int32_t topWavenumber = EnergyGrid::topWavenumber;

// The progress records a run writes, every pass's together.
constexpr std::int32_t recordCount() {
  std::int32_t records = 0;
  for (const Mode& mode : modes()) records += progressRecordsOfPass(mode.bins);
  return records;
}
static_assert(recordCount() == 128);

}  // namespace vibcnt::program::facts
