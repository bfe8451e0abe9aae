/*
 * Sends records to the host's console channel and keeps track of whether it is connected, so that
 * the exit handler closes it only after a record was delivered.
 */
#include "platform/console_unit.h"

#include <csignal>

#include "platform/exit_handler.h"
#include "platform/fatal_report.h"
#include "platform/host.h"
#include "platform/status_code.h"

namespace vibcnt::program {
namespace {

// Of a type a signal handler may access, as an interrupt can run the closer.
volatile std::sig_atomic_t consoleConnected = 0;
bool closerRegistered = false;

void closeConsoleUnit(void* /*unit*/, UnitEnd end) {
  if (consoleConnected == 0 || end == UnitEnd::leaveDescriptors) return;
  // Cleared before the close, so the channel no longer counts as connected if the close fails and
  // is reported.
  consoleConnected = 0;
  const Host& host = currentHost();
  if (const int error = host.closeConsole(host.context); error != 0) {
    severeErrorReport(Message::writeError, consoleUnitNumber, consoleUnitFileName, error);
  }
}

}  // namespace

void writeConsoleRecord(const char* record, std::size_t length) {
  const Host& host = currentHost();
  if (const int error = host.writeConsoleRecord(host.context, record, length); error != 0) {
    // A channel that refuses records has nothing left to close.
    consoleConnected = 0;
    severeErrorReport(Message::writeError, consoleUnitNumber, consoleUnitFileName, error);
  }
  if (consoleConnected != 0) [[likely]]
    return;
  // The first record delivered connects the channel.
  if (!closerRegistered) {
    // Registered before the flag is raised: an exit in between finds the channel unconnected and
    // does nothing.
    registerUnitCloser(closeConsoleUnit, nullptr);
    closerRegistered = true;
  }
  consoleConnected = 1;
}

}  // namespace vibcnt::program
