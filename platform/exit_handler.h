#pragma once

namespace vibcnt {

// What the exit handler calls for one open unit: closes it, reporting a
// failure itself. Must be async-signal-safe, as an interrupt may end the run.
using UnitCloser = void (*)(void* unit);

// Registers an open unit to be closed by the exit handler. Units are closed in
// the reverse order of their registration, so the results file, opened last,
// is closed before the console. Fixed storage: safe to run from a signal
// handler once registered.
// requires fewer than eight units registered
void registerUnitCloser(UnitCloser close, void* unit);

// Closes every unit that is still open. Runs at most once per process; any
// later call, including one from a report made while it runs, does nothing.
void runExitHandler();

// The end of every run: the exit handler, then the end of the process with
// `status`. A run ended by a signal that shells must see, such as SIGINT, is
// ended by that signal's default action instead (exit status as a fallback).
[[noreturn]] void endRun(int status, int bySignal = 0);

}  // namespace vibcnt
