#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vibcnt::program {

// One data row of the results table, as the file holds it.
struct ResultsRow {
  double energyInWavenumbers;
  double energyInKcal;
  double density;      // N(E), per cm-1
  double sumOfStates;  // G(E)
};

// The data rows of a results table's text as writeResultsTable writes it:
// the two header records, then the rows, every record ended by CR LF, each
// row read field by field at the columns resultsRowFields gives, so that a
// change of the layout is a change here too. Text that is not such a table
// (another header, a record of another length, a field that is not a
// number, separators out of place, a torn last record) gives nullopt.
//   "...header...\r\n   1400.0,     4.003,    0.5000000E+00,   0.4600000E+02\r\n"
//     -> {{1400.0, 4.003, 0.5, 46.0}}
std::optional<std::vector<ResultsRow>> readResultsTable(std::string_view text);

}  // namespace vibcnt::program
