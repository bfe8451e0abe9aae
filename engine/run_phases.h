#pragma once

#include "engine/run_data.h"

namespace vibcnt::program {

// The phases of the run, in the order the run sequence calls them, once each,
// on the run's data.

// Replaces every frequency of the run's mode table by its size in bins.
void convertModeTable(RunData& run);

// Sets the start bin from startEnergy.
void convertStartEnergy(RunData& run);

// Counts the states of the converted mode table on the energy grid into
// binCounts, writing each progress record to the console as it goes.
void countModeTableStates(RunData& run);

// Writes the results table of the counts, from the start bin, to
// statedens.csv.
void writeResultsFile(const RunData& run);

}  // namespace vibcnt::program
