#pragma once

#include <string_view>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"

// The units an energy may be written in, each an exact rational number of cm-1.
namespace vibcnt {

// The units an energy of the grid's top may be given in. With h, c, N_A and
// e exact in SI, each is an exact rational number of cm-1:
//   1 kJ/mol = 10^28 / (602214076 * 662607015 * 299792458) cm-1 (83.5934722...)
//   1 kcal/mol = 4.184 kJ/mol
//   1 eV = 1602176634 * 10^12 / (662607015 * 299792458) cm-1 (8065.54393...)
//   1 Eh = 43597447222071 * 10^9 / (662607015 * 299792458) cm-1 (219474.6313631965...),
//     the hartree of CODATA 2018, 4.3597447222071 * 10^-18 J
enum class EnergyUnit { wavenumber, kilojoulePerMole, kilocaloriePerMole, electronvolt, hartree };

// The unit's name as written after a number: "cm-1", "kJ/mol", "kcal/mol",
// "eV", "hartree".
VIBCNT_API const char* energyUnitName(EnergyUnit unit);
// The names a unit is read by, in any case, as the refusals list them:
// "cm-1, 1/cm, kJ/mol, kJ/mole, kcal/mol, kcal/mole, eV, hartree or Eh".
VIBCNT_API const char* energyUnitNames();
// An energy as written: its number, then its unit's name with or without
// blanks between, in any case (cm-1 or 1/cm, kJ/mol or kJ/mole, kcal/mol
// or kcal/mole, eV, hartree or Eh); cm-1 where it names none. The number's
// text is left for the caller to read.
//   "50kJ/mol" -> ("50", kJ/mol)   "1.5 eV" -> ("1.5", eV)   "10000" -> ("10000", cm-1)
//   "38.4KCAL/MOLE" -> ("38.4", kcal/mol)   "0.02Eh" -> ("0.02", hartree)
struct WrittenEnergy {
  std::string_view number;
  EnergyUnit unit;
};
VIBCNT_API WrittenEnergy splitEnergyUnit(std::string_view text);
// An energy in `unit` as cm-1 in a double, the unit's exact rational
// applied in long double: within two units in the last place.
//   (1, kcal/mol) -> 349.7550882...
VIBCNT_API double wavenumbersOf(Decimal energy, EnergyUnit unit);

}  // namespace vibcnt
