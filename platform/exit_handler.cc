#include "platform/exit_handler.h"

#include <atomic>

#include "platform/console_unit.h"
#include "platform/file_unit.h"

namespace {
std::atomic_flag exitHandlerHasRun = ATOMIC_FLAG_INIT;
}

void runExitHandler() {
  if (exitHandlerHasRun.test_and_set()) return;
  closeFileUnits();
  closeConsoleUnit();
}
