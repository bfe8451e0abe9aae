#include "engine/energy_grid.h"

std::int16_t startBin = 0;
double sumCounts[EnergyGrid::binCount];
double binCounts[EnergyGrid::binCount];

std::int16_t wavenumberToBins(std::int16_t wavenumber) {
  // The product is exact, and the conversion to an integer always truncates
  // toward zero in C++, independent of the floating-point rounding mode.
  const double product = static_cast<double>(wavenumber) * static_cast<double>(EnergyGrid::binsPerWavenumber);
  return static_cast<std::int16_t>(product);
}

void convertStartEnergy() { startBin = wavenumberToBins(startEnergy); }
