#include "library/numbers/energy_units.h"

#include <string_view>
#include <utility>

#include "library/numbers/wide_integer.h"
#include "vibcnt/energy_units.h"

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

const char* energyUnitName(EnergyUnit unit) {
  switch (unit) {
    case EnergyUnit::wavenumber: return "cm-1";
    case EnergyUnit::kilojoulePerMole: return "kJ/mol";
    case EnergyUnit::kilocaloriePerMole: return "kcal/mol";
    case EnergyUnit::electronvolt: return "eV";
    case EnergyUnit::hartree: return "hartree";
  }
  return "cm-1";
}

const char* energyUnitNames() { return "cm-1, 1/cm, kJ/mol, kJ/mole, kcal/mol, kcal/mole, eV, hartree or Eh"; }

WrittenEnergy splitEnergyUnit(std::string_view text) {
  // Every spelling, the longer of two with a common end first.
  constexpr std::pair<std::string_view, EnergyUnit> spellings[] = {{"cm-1", EnergyUnit::wavenumber},
                                                                   {"1/cm", EnergyUnit::wavenumber},
                                                                   {"kj/mole", EnergyUnit::kilojoulePerMole},
                                                                   {"kj/mol", EnergyUnit::kilojoulePerMole},
                                                                   {"kcal/mole", EnergyUnit::kilocaloriePerMole},
                                                                   {"kcal/mol", EnergyUnit::kilocaloriePerMole},
                                                                   {"ev", EnergyUnit::electronvolt},
                                                                   {"hartree", EnergyUnit::hartree},
                                                                   {"eh", EnergyUnit::hartree}};
  const auto endsWith = [&](std::string_view name) {
    if (text.size() <= name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = text[text.size() - name.size() + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != name[i]) return false;
    }
    return true;
  };
  for (const auto& [name, unit] : spellings) {
    if (endsWith(name)) {
      std::string_view number = text.substr(0, text.size() - name.size());
      while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
      return {number, unit};
    }
  }
  return {text, EnergyUnit::wavenumber};
}

double wavenumbersOf(Decimal energy, EnergyUnit unit) {
  const detail::Rational perUnit = detail::wavenumbersPer(unit);
  return static_cast<double>(
      static_cast<long double>(energy.units()) * static_cast<long double>(perUnit.numerator) /
      (static_cast<long double>(perUnit.denominator) * static_cast<long double>(Decimal::unitsPerOne)));
}

}  // namespace vibcnt
