#pragma once

// The console's interrupt events and the numbers they end the run with.
// SIGINT is control-C, SIGQUIT control-BREAK, SIGHUP and SIGTERM the closing
// of the console window. Control-C ends with 130 rather than 0, so that a
// script never takes an interrupted run, which wrote no results, for success.
enum class ConsoleEvent { controlC, controlBreak, windowClose };

const char* eventName(ConsoleEvent event);
int eventExitStatus(ConsoleEvent event);

// Writes "vibcnt: error (200): program aborting due to <name> event", runs the
// exit handler and ends the process with the event's exit status; control-C
// ends it by SIGINT itself, as shells expect of an interrupted command.
[[noreturn]] void abortOnConsoleEvent(ConsoleEvent event);

// True while a console event is being reported and the run ended, which may
// happen on any thread inside a signal handler: a host must then neither wait
// nor allocate.
bool handlingConsoleEvent();

// Installs the handlers for those of the four signals above whose disposition
// at start is the default; one ignored at start stays ignored. Also makes a closed pipe
// and an exceeded file-size limit into failed writes that get reported,
// rather than signals that end the process silently.
void installInterruptHandlers();

// Holds the interrupt signals back from this point on. The end of a run calls
// it so that a late interrupt cannot race the exit or break into a report.
void blockInterruptSignals();
