#pragma once

namespace vibcnt::program {

// How the exit handler ends the open units.
enum class UnitEnd {
  // Each unit is closed, and a failed close is reported.
  close,
  // Each unit keeps whole records, but its descriptor is left for the end of
  // the process to close: another thread may still be inside an operation on
  // it, and a descriptor closed under it could be handed to the next open()
  // and take that thread's next record into somebody else's file.
  leaveDescriptors,
};

// What the exit handler calls for one open unit: ends it as `end` says,
// reporting a failure itself. Must be async-signal-safe, as an interrupt may
// end the run.
using UnitCloser = void (*)(void* unit, UnitEnd end);

// Registers an open unit to be closed by the exit handler. Units are closed in
// the reverse order of their registration, so the results file, opened last,
// is closed before the console. Fixed storage: safe to run from a signal
// handler once registered.
// requires fewer than eight units registered
void registerUnitCloser(UnitCloser close, void* unit);

// Ends every unit that is still open. Runs at most once per process; any
// later call, including one from a report made while it runs, does nothing.
void runExitHandler(UnitEnd end = UnitEnd::close);

// The end of every run: the exit handler, then the end of the process with
// `status`. A run ended by a signal that shells must see, such as SIGINT, is
// ended by that signal's default action instead (exit status as a fallback).
[[noreturn]] void endRun(int status, int bySignal = 0, UnitEnd end = UnitEnd::close);

}  // namespace vibcnt::program
