#include "engine/run_sequence.h"

#include "engine/run_phases.h"
#include "platform/exit_handler.h"
#include "platform/floating_point.h"
#include "platform/interrupts.h"

namespace vibcnt {

void startUp() {
  maskFloatingPointExceptions();
  installInterruptHandlers();
}

void stop() {
  ignoreLateInterrupts();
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
