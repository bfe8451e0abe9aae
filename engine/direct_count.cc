#include "engine/direct_count.h"

#include <array>

#include "engine/energy_grid.h"
#include "output/progress_record.h"

void countStates() {
  std::array<VibrationalMode, modeCount> modes{};
  for (std::size_t i = 0; i < modeCount; ++i) modes[i] = modeAt(modeTable, i);
  countStates(modes, {sumCounts, binCounts}, writeProgressRecord);
}
