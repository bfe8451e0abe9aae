#include "library/models/rotor_constant.h"

namespace vibcnt {
namespace detail {

// h / (8 pi^2 c) over 1 amu A^2, in cm-1: B = this / I, from the defined
// h and c and CODATA 2018's atomic mass constant.
constexpr long double inertiaConstant = 16.857629191640175834L;

long double constantUnits(Decimal constant, const std::optional<Decimal>& inertia) {
  if (!inertia) return static_cast<long double>(constant.units());
  const long double one = Decimal::unitsPerOne;
  return inertiaConstant / (static_cast<long double>(inertia->units()) / one) * one;
}

}  // namespace detail
}  // namespace vibcnt
