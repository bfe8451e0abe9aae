#pragma once

#include <cstddef>
#include <string>

#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"

// The table vibrrkm writes: CSV with LF line ends, one header record.
namespace vibcnt::command {

inline constexpr const char* rateTableHeader =
    "E (cm-1),E (kJ/mol),E (kcal/mol),k(E) (1/s),k low,k high,W(E-E0),rho(E) (1/cm-1),window (cm-1)\n";

// Appends the record of cell j: the energy as the state table writes it,
// k and its bracket and the density in the shortest form that reads back
// to each double, empty where not known; W with all its digits where it is
// exact; the width of the row's window last.
//   "1000,11.962656563869701,2.8591435382097754,3.1e+12,3e+12,3.2e+12,17,0.45,11"
// requires j < count.cells()
void appendRateRecord(std::string& out, const StateCount& reactant, const RateConstants& rates, std::size_t j);

}  // namespace vibcnt::command
