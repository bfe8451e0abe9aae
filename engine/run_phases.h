#pragma once

namespace vibcnt {

// The phases of the run, in the order the run sequence calls them, once each.
// They take nothing and return nothing: they work on the run's fixed data.

// Replaces every frequency of the run's mode table by its size in bins.
void convertModeTable();

// Sets startBin from startEnergy.
void convertStartEnergy();

// Counts the states of the converted mode table on the energy grid into
// binCounts, writing each progress record to the console as it goes.
void countModeTableStates();

// Writes the results table of the counts, from startBin, to statedens.csv.
void writeResultsFile();

}  // namespace vibcnt
