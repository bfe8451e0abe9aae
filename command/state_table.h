#pragma once

#include <cstddef>
#include <string>

#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"

// The table vibstates writes: CSV with LF line ends, one header record.
namespace vibcnt::command {

inline constexpr const char* stateTableHeader =
    "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high\n";
// With the density over a window after them.
inline constexpr const char* stateTableHeaderWithWindow =
    "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high,rho(E) (1/cm-1),rho low,rho high\n";

// With the automatic window, its width in each row after them.
inline constexpr const char* stateTableHeaderWithAutomaticWindow =
    "E (cm-1),E (kJ/mol),E (kcal/mol),states,N(E) (1/cm-1),G(E),G low,G high,rho(E) (1/cm-1),rho low,rho high,"
    "window (cm-1)\n";

// 1 cm-1 in kJ/mol, h c N_A of the defined SI constants: 0.0119626565638697009...,
// and in kcal/mol with 1 kcal = 4.184 kJ: 0.0028591435382097755...
inline constexpr double kilojoulesPerMolePerWavenumber = 0.011962656563869700914603812;
inline constexpr double kilocaloriesPerMolePerWavenumber = 0.0028591435382097755532035879541;

// Appends the record of cell j: the energy as the exact decimal j * cell,
// in kJ/mol and kcal/mol as the shortest decimals that read back to the
// same doubles; exact counts with all their digits (divided by the
// symmetry numbers, as exact decimals where the division ends), other
// values in the shortest form; an empty G high where it has no finite value; where a
// window is given, its density and bracket, empty where not known, and an
// automatic window's width in the row.
//   cell 0: "0,0,0,1,1,1,1,1"
//   cell 0.01, j 11100 of one 111 cm-1 oscillator:
//     "111,1.3278548785895368,0.3173649327412851,1,100,2,2,2"
// requires j < count.cells()
void appendStateRecord(std::string& out, const StateCount& count, std::size_t j, const DensityWindow* window = nullptr);

// The width of row j's window, (2h + 1) cells, as its exact decimal.
void appendWindowWidth(std::string& out, const StateCount& count, const DensityWindow& window, std::size_t j);

// numerator / denominator as the exact decimal it is, where that ends (the
// denominator in lowest terms a product of 2s and 5s); false, and nothing
// written, where it does not.
//   (7, 2) -> "3.5"   (12, 4) -> "3"   (1, 3) -> false
// requires 0 < denominator < 2^64
bool appendExactQuotient(std::string& out, Count numerator, Count denominator);

// A double in the shortest form that reads back to it; nothing for a NaN,
// "inf" for an infinity.
void appendShortest(std::string& out, double value);
// The same as a string of its own, for a message.
std::string shortestText(double value);

// 1 cm-1 in kJ/mol and kcal/mol, after the energy's exact decimal: the
// first three fields of a record.
void appendEnergy(std::string& out, Decimal energy, double inWavenumbers);

}  // namespace vibcnt::command
