#pragma once

#include <optional>

#include "vibcnt/decimal.h"

// A rotor's constant, as given or from its moment of inertia.
namespace vibcnt::detail {

// A rotor's constant in units of 10^-18 cm-1, in long double: as given, or
// h / (8 pi^2 c I) from its moment of inertia.
long double constantUnits(Decimal constant, const std::optional<Decimal>& inertia);

}  // namespace vibcnt::detail
