#include "platform/console_unit.h"

#include <csignal>

#include "platform/exit_handler.h"
#include "platform/fatal_report.h"
#include "platform/host.h"
#include "platform/status_code.h"

namespace vibcnt {
namespace {

volatile std::sig_atomic_t consoleConnected = 0;
bool closerRegistered = false;

void closeConsoleUnit(void* /*unit*/, UnitEnd end) {
  if (consoleConnected == 0 || end == UnitEnd::leaveDescriptors) return;
  consoleConnected = 0;
  const Host& host = currentHost();
  if (const int error = host.closeConsole(host.context); error != 0) {
    severeErrorReport(Message::writeError, consoleUnitNumber, consoleUnitFileName, error);
  }
}

}  // namespace

bool detail::consoleIsConnected() { return consoleConnected != 0; }

void detail::writeFirstConsoleRecord(const char* record, std::size_t length) {
  const Host& host = currentHost();
  host.writeConsoleRecord(host.context, record, length, consoleRecordRefused);
  if (!closerRegistered) {
    registerUnitCloser(closeConsoleUnit, nullptr);
    closerRegistered = true;
  }
  consoleConnected = 1;
}

void detail::consoleRecordRefused(int error) {
  // A channel that refuses records has nothing left to close.
  consoleConnected = 0;
  severeErrorReport(Message::writeError, consoleUnitNumber, consoleUnitFileName, error);
}

}  // namespace vibcnt
