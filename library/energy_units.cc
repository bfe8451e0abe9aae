#include "library/energy_units.h"

#include "library/wide_integer.h"

namespace vibcnt::detail {
namespace {

// cm-1 per unit, as numerator / denominator, from the defined constants:
// N_A = 602214076e15 /mol, h = 662607015e-42 J s, c = 299792458 m/s,
// e = 1602176634e-28 C, and 1 cm-1 = 100 h c J.
struct Rational {
  Count numerator;
  Count denominator;
};

Rational wavenumbersPer(EnergyUnit unit) {
  constexpr Count avogadro = 602214076;
  constexpr Count planck = 662607015;
  constexpr Count light = 299792458;
  Count tenTo25 = 1;
  for (int i = 0; i < 25; ++i) tenTo25 *= 10;
  switch (unit) {
    case EnergyUnit::wavenumber: return {1, 1};
    // 1000 J/mol / (N_A * 100 h c) = 10^28 / (avogadro planck light)
    case EnergyUnit::kilojoulePerMole: return {tenTo25 * 1000, avogadro * planck * light};
    case EnergyUnit::kilocaloriePerMole: return {tenTo25 * 4184, avogadro * planck * light};
    // e J / (100 h c) = 1602176634e12 / (planck light)
    case EnergyUnit::electronvolt: return {Count{1602176634} * 1'000'000'000'000, planck * light};
    // 43597447222071e-31 J / (100 h c) = 43597447222071e9 / (planck light)
    case EnergyUnit::hartree: return {Count{43597447222071} * 1'000'000'000, planck * light};
  }
  return {1, 1};
}

}  // namespace

CellPosition cellPositionOf(Decimal energy, EnergyUnit unit, Decimal cell) {
  // energy units * numerator over cell units * denominator, in 256 bits.
  const Rational perUnit = wavenumbersPer(unit);
  const Wide256 dividend = Wide256::product(static_cast<Count>(energy.units()), perUnit.numerator);
  const Wide256 divisor = Wide256::product(static_cast<Count>(cell.units()), perUnit.denominator);
  Wide256 quotient;
  Wide256 remainder;
  dividend.divide(divisor, quotient, remainder);
  CellPosition position;
  position.below = quotient.high != 0 ? ~Count{0} : quotient.low;
  position.onCell = remainder == Wide256{};
  // 2 * remainder >= divisor, without doubling past 256 bits.
  position.halfOrMore = !(remainder < divisor.minus(remainder));
  return position;
}

Count roundedCell(const CellPosition& position, Rounding rounding) {
  const bool upward = rounding == Rounding::nearest ? position.halfOrMore && !position.onCell
                                                    : rounding == Rounding::up && !position.onCell;
  return upward && position.below != ~Count{0} ? position.below + 1 : position.below;
}

}  // namespace vibcnt::detail

namespace vibcnt {

double wavenumbersOf(Decimal energy, EnergyUnit unit) {
  const detail::Rational perUnit = detail::wavenumbersPer(unit);
  return static_cast<double>(
      static_cast<long double>(energy.units()) * static_cast<long double>(perUnit.numerator) /
      (static_cast<long double>(perUnit.denominator) * static_cast<long double>(Decimal::unitsPerOne)));
}

}  // namespace vibcnt
