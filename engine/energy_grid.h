#pragma once

#include <cstdint>

// The grid on which every state is counted: bins of 2 cm-1, bin j standing
// for 2j cm-1, from bin 0 (0 cm-1, the ground state) to bin 5000 (10000 cm-1).
namespace EnergyGrid {
inline constexpr std::int32_t topBin = 5000;
inline constexpr std::int32_t binCount = topBin + 1;
// Held in single precision, as the conversion to bins multiplies by it.
inline constexpr float binsPerWavenumber = 0.5F;
}  // namespace EnergyGrid

// A wavenumber in cm-1 as a whole number of bins: halved and truncated toward
// zero whatever rounding mode is in force, and leaving that mode as found.
// 111 -> 55, 1618 -> 809, 1 -> 0, 10001 -> 5000, -3 -> -1.
std::int16_t wavenumberToBins(std::int16_t wavenumber);

// The energy of the first results row, in cm-1, and the same in bins, which
// the start-energy conversion sets.
inline constexpr std::int16_t startEnergy = 0;
extern std::int16_t startBin;

// The state counts by bin, filled by the direct count and modified at the
// results rows by the results writer. Fixed storage for the whole run.
extern double sumCounts[EnergyGrid::binCount];
extern double binCounts[EnergyGrid::binCount];

// Sets startBin from startEnergy. A phase of the run, called once, right
// after the mode conversion.
void convertStartEnergy();
