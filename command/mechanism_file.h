#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <variant>

#include "vibcnt/arrhenius.h"
#include "vibcnt/falloff.h"

// A fitted rate constant written as a mechanism takes it: Cantera's YAML
// and Chemkin's reaction line, each reaction irreversible ("=>").
namespace vibcnt::command {

struct FittedReaction {
  std::vector<std::string> reactants;  // as the equation names them
  std::vector<std::string> products;
  ArrheniusFit fit;      // A in cm, mol and s (1/s, or cm3/(mol s) for two reactants)
  bool modified = true;  // A T^n e^(-Ea/RT), or n = 0
  double lowest = 0;     // the temperatures fitted over, K
  double highest = 0;
  std::string deviation;  // the largest deviation as said, in percent
};

// A fit's largest deviation in percent as said: three digits, rounded up,
// so that the fit's deviation is at most what is said.
//   0.77634 -> "0.777"   2.5 -> "2.5"   0 -> "0"
std::string deviationText(double percent);

// A species' name from its file's: the last part of the path without its
// extension ("fixtures/ch3nc.log" -> "ch3nc"). Empty where that leaves
// nothing a mechanism can name (blanks, '=', '<', '>', '+' between
// species, a comment's '!' or '#', a byte that is not printable ASCII).
std::string speciesNameOf(std::string_view path);
// Whether a name given by the user can stand in an equation, by the same rule.
bool isSpeciesName(std::string_view name);

// The file in Cantera's YAML form: a units block (cm, mol, s, J/mol) and
// one reaction with its rate-constant {A, b, Ea}; every number has a
// point, so that YAML 1.1 readers take it as a float.
//   "units: {length: cm, quantity: mol, activation-energy: J/mol}\n
//    reactions:\n- equation: a => b\n  rate-constant: {A: 1.0e+13, b: 0.0, Ea: 100000.0}\n"
std::string yamlOf(const FittedReaction& reaction);

// Chemkin's REACTIONS block with the one reaction: A in mol, cm, s, n, and
// Ea in cal/mol (thermochemical, 4.184 J).
//   "REACTIONS\na=>b 1.0e+13 0.0 23900.57...\nEND\n"
std::string chemkinOf(const FittedReaction& reaction);

// A pressure-dependent reaction of one reactant, fitted over the
// conditions of a master equation: PLOG, Troe's falloff or Chebyshev's
// form, A in 1/s (k0's in cm3/(mol s)).
struct FalloffReaction {
  std::string reactant;
  std::vector<std::string> products;
  std::variant<PlogRate, TroeRate, ChebyshevRate> rate;
  std::string deviation;  // the largest deviation as said, in percent
};

// The reactions in Cantera's YAML: PLOG as type pressure-dependent-Arrhenius
// (pressures in Pa), Troe's as type falloff with (+M), Chebyshev's with its
// temperature and pressure ranges and data.
//   "- equation: a => b\n  type: pressure-dependent-Arrhenius\n  rate-constants:\n
//    - {P: 1000.0 Pa, A: ..., b: ..., Ea: ...}\n"
std::string falloffYamlOf(const std::vector<FalloffReaction>& reactions, const std::string& comment);

// The reactions in Chemkin's form: PLOG's pressures and CHEB's range in
// atm, LOW and TROE and CHEB reactions with (+M), Ea in cal/mol.
std::string falloffChemkinOf(const std::vector<FalloffReaction>& reactions, const std::string& comment);

}  // namespace vibcnt::command
