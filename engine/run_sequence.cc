#include "engine/run_sequence.h"

#include <cstdint>

#include "engine/run_data.h"
#include "engine/run_phases.h"
#include "platform/exit_handler.h"
#include "platform/floating_point.h"
#include "platform/interrupts.h"

namespace vibcnt::program {

void startUp() {
  maskFloatingPointExceptions();
  installInterruptHandlers();
}

void stop() {
  ignoreLateInterrupts();
  endRun(0);
}

void runVibcnt() {
  // The run's data, in fixed storage for the whole run: the counts' array
  // zero-initialised apart from the rest, which starts with the built-in
  // table.
  alignas(32) static constinit std::uint16_t binCounts[EnergyGrid::binCount]{};
  static constinit RunData run{{builtInWavenumbers, builtInDegeneracies}, 0, binCounts, kernel::VectorWidth::baseline};
  startUp();
  convertModeTable(run);
  convertStartEnergy(run);
  countModeTableStates(run);
  writeResultsFile(run);
  stop();
}

}  // namespace vibcnt::program
