#include "engine/run_sequence.h"

#include "engine/direct_count.h"
#include "engine/energy_grid.h"
#include "engine/mode_table.h"
#include "output/results_file.h"
#include "platform/exit_handler.h"
#include "platform/floating_point.h"
#include "platform/host.h"
#include "platform/interrupts.h"

void startUp() {
  maskFloatingPointExceptions();
  installInterruptHandlers();
}

void writeResultsFile() { writeResultsTable(startBin, binCounts, sumCounts); }

void stop() {
  // The results are complete: a late interrupt must not turn this into a failure.
  blockInterruptSignals();
  runExitHandler();
  endProcess(0);
}

void runVibcnt() {
  startUp();
  convertModeTable();
  convertStartEnergy();
  countStates();
  writeResultsFile();
  stop();
}
