#pragma once

#include <cstddef>

namespace vibcnt::program {

// The process around the logic: where console records and report lines go and
// how the process ends. The console form (the default) uses file descriptors 1
// and 2 and _exit; a windowed host installs its own table, with itself as the
// context every function gets, before the run starts, and nothing in the
// logic changes.
//
// A console interrupt reports and ends the run from a signal handler, on any
// thread: while handlingConsoleEvent() is true, a host's functions must be
// async-signal-safe (the console form's always are).
struct Host {
  void* context;
  // Delivers one complete console record and returns once all of it has been
  // passed on: 0, or the error number of a record that could not be.
  int (*writeConsoleRecord)(void* context, const char* record, std::size_t length);
  // Ends a console line left unfinished by a failed or interrupted record, so
  // that a report starts on a line of its own. Never blocks.
  void (*breakUnfinishedConsoleLine)(void* context);
  // Shows one report line (it carries its own CR LF) and flushes it at once.
  void (*writeReportLine)(void* context, const char* line, std::size_t length);
  // Closes the console channel. Returns 0 or the error number.
  int (*closeConsole)(void* context);
  // Ends the process with the given exit status. Must not return.
  void (*endProcess)(void* context, int status);
  // Offered each console interrupt (its signal number) from the signal
  // handler, on whatever thread took it, before the run reports it and ends.
  // A host that ends the run itself in its own time takes it and returns
  // true; false leaves it to the usual report and end. Must be
  // async-signal-safe.
  bool (*takeInterrupt)(void* context, int signalNumber);
};

// Installs a host in place of the console form's, the default. The host
// must outlive the run.
void installHost(const Host& host);

// The installed host. Read on every console record: the release build,
// optimised as a whole, has it inline.
const Host& currentHost();

// Ends the process through the current host.
[[noreturn]] void endProcess(int status);

}  // namespace vibcnt::program
