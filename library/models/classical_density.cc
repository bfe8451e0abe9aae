#include "library/models/classical_density.h"

#include "library/models/rotor_constant.h"

namespace vibcnt::detail {

double constantError(const std::optional<Decimal>& inertia) {
  return (inertia ? 0x1p-50 : 0x1p-60) + 0x1p-60 + unitRoundoff;
}

double inCells(Decimal constant, const std::optional<Decimal>& inertia, Decimal cell) {
  return static_cast<double>(constantUnits(constant, inertia) / static_cast<long double>(cell.units()));
}

}  // namespace vibcnt::detail
