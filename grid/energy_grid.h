#pragma once

#include <cstdint>

// The grid on which every state is counted and every result is read off:
// bins of 2 cm-1, bin j standing for 2j cm-1, from bin 0 (0 cm-1, the ground
// state) to the top bin 5000 (10000 cm-1). Changing the grain or the top is
// an edit here; everything in bins follows from it.
namespace vibcnt::program::EnergyGrid {

// The grain, in cm-1 per bin.
inline constexpr std::int32_t wavenumbersPerBin = 2;
// The top of the grid; states above it are not counted.
inline constexpr std::int32_t topWavenumber = 10000;
// The results table has a row every 200 cm-1.
inline constexpr std::int32_t wavenumbersPerResultsRow = 200;
// The count reports its progress at every bin index that is a multiple of this.
inline constexpr std::int32_t progressInterval = 500;

static_assert(topWavenumber % wavenumbersPerBin == 0 && wavenumbersPerResultsRow % wavenumbersPerBin == 0,
              "the top and the row step must be whole numbers of bins");

inline constexpr std::int32_t topBin = topWavenumber / wavenumbersPerBin;
inline constexpr std::int32_t binCount = topBin + 1;
inline constexpr std::int32_t binsPerResultsRow = wavenumbersPerResultsRow / wavenumbersPerBin;

// The reciprocal of the grain, held in single precision: the conversion to
// bins multiplies by it, and a count per bin times it is a density per cm-1.
inline constexpr float binsPerWavenumber = 1.0F / static_cast<float>(wavenumbersPerBin);
static_assert(binsPerWavenumber * static_cast<float>(wavenumbersPerBin) == 1.0F,
              "the reciprocal of the grain must be exact");

// A wavenumber in cm-1 as a whole number of bins: multiplied by the
// reciprocal of the grain, exactly, and truncated toward zero, which C++
// does whatever the floating-point rounding mode, leaving that mode as found.
// 111 -> 55, 1618 -> 809, 1 -> 0, 10001 -> 5000, -3 -> -1.
constexpr std::int16_t wavenumberToBins(std::int16_t wavenumber) {
  return static_cast<std::int16_t>(static_cast<double>(wavenumber) * static_cast<double>(binsPerWavenumber));
}

}  // namespace vibcnt::program::EnergyGrid
