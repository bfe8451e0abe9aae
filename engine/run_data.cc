#include "engine/run_data.h"

namespace vibcnt {

ModeTable modeTable{builtInWavenumbers, builtInDegeneracies};
std::int16_t startBin = 0;
double sumCounts[EnergyGrid::binCount];
double binCounts[EnergyGrid::binCount];

}  // namespace vibcnt
