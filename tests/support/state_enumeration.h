#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mode_table.h"

namespace vibcnt::program {

// An exact reference for the direct count: walks every state whose energy
// lies at or below the top bin and adds its weight (the product of each
// mode's degeneracy to the power of its quanta) to its bin. The ground state
// stays in bin 0.
std::vector<std::uint64_t> enumeratedBins(const std::vector<VibrationalMode>& modes, std::size_t binCount);

// The built-in table in bins, as the mode conversion leaves it.
std::vector<VibrationalMode> builtInModesInBins();

}  // namespace vibcnt::program
