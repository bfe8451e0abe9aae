#include "engine/run_data.h"

namespace vibcnt {

ModeTable modeTable{builtInWavenumbers, builtInDegeneracies};
std::int16_t startBin = 0;
alignas(32) std::uint16_t narrowBinCounts[EnergyGrid::binCount];
alignas(32) std::uint32_t binCounts[EnergyGrid::binCount];
bool countsAreNarrow = false;

}  // namespace vibcnt
