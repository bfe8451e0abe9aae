#include "engine/mode_table.h"

#include "engine/energy_grid.h"

ModeTable modeTable{builtInWavenumbers, builtInDegeneracies};

void convertModeTable() {
  for (std::int16_t& frequency : modeTable.frequency) frequency = wavenumberToBins(frequency);
}
