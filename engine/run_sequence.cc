#include "engine/run_sequence.h"

#include "engine/run_phases.h"
#include "platform/exit_handler.h"
#include "platform/floating_point.h"
#include "platform/interrupts.h"
#include "platform/signal_mask.h"

namespace vibcnt {

void startUp() {
  maskFloatingPointExceptions();
  installInterruptHandlers();
}

void stop() {
  // The results are complete: a late interrupt must not turn this into a failure.
  blockInterruptSignals();
  endRun(0);
}

void runVibcnt() {
  startUp();
  convertModeTable();
  convertStartEnergy();
  countModeTableStates();
  writeResultsFile();
  stop();
}

}  // namespace vibcnt
