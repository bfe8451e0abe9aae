/*
 * Overwrites a table's wavenumbers with bin sizes, so a second call would convert them again.
 */
#include "engine/mode_table.h"

#include "grid/energy_grid.h"

namespace vibcnt::program {

void convertToBins(ModeTable& table) {
  for (std::int16_t& frequency : table.frequency) frequency = EnergyGrid::wavenumberToBins(frequency);
}

}  // namespace vibcnt::program
