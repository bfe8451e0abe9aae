#pragma once

#include "platform/exit_handler.h"

namespace vibcnt::program {

// The console's interrupt events and the numbers they end the run with.
// SIGINT is control-C, SIGQUIT control-BREAK, SIGHUP and SIGTERM the closing
// of the console window. Control-C ends the process by SIGINT itself, which
// a shell shows as 130 and which stops a shell loop: a script never takes an
// interrupted run, which wrote no results, for success.
enum class ConsoleEvent { controlC, controlBreak, windowClose };

// The event an interrupt signal stands for.
ConsoleEvent consoleEventOf(int signalNumber);

// Writes "vibcnt: error (200): program aborting due to <name> event", runs the
// exit handler (ending the units as `end` says) and ends the process with the
// event's exit status, or for control-C by SIGINT.
[[noreturn]] void abortOnConsoleEvent(ConsoleEvent event, UnitEnd end = UnitEnd::close);

// True while a console event is being reported and the run ended, which may
// happen on any thread inside a signal handler: a host must then neither wait
// nor allocate.
bool handlingConsoleEvent();

// Installs the handlers for those of the four signals above whose disposition
// at start is the default; one ignored at start stays ignored (nohup, a
// shell's background job). Also makes a closed pipe and an exceeded
// file-size limit into failed writes that get reported, rather than signals
// that end the process silently: on the calling thread, which must be the
// one that writes the records.
void installInterruptHandlers();

// From here on the handlers leave every interrupt alone: the run's results
// are complete, and a late interrupt must not turn their end into a
// failure. Unlike holding the signals back it takes no system call, and it
// holds on every thread. A host that takes interrupts (Host::takeInterrupt)
// is still offered them: a window left up after the run must still end on
// one.
void ignoreLateInterrupts();

}  // namespace vibcnt::program
