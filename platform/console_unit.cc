#include "platform/console_unit.h"

#include <csignal>

#include "platform/fatal_report.h"
#include "platform/host.h"
#include "platform/status_code.h"

namespace {
volatile std::sig_atomic_t consoleConnected = 0;
}

void writeConsoleRecord(const char* record, std::size_t length) {
  if (const int error = currentHost().writeConsoleRecord(record, length); error != 0) {
    // A channel that refuses records has nothing left to close.
    consoleConnected = 0;
    severeErrorReport(Message::writeError, consoleUnitNumber, consoleUnitFileName, error);
  }
  consoleConnected = 1;
}

void closeConsoleUnit() {
  if (consoleConnected == 0) return;
  consoleConnected = 0;
  if (const int error = currentHost().closeConsole(); error != 0) {
    severeErrorReport(Message::writeError, consoleUnitNumber, consoleUnitFileName, error);
  }
}
