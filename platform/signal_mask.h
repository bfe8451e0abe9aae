#pragma once

#include <csignal>

namespace vibcnt::program {

// The signals that stand for the console's interrupt events: control-C,
// control-BREAK and the closing of the console window (a hangup or a request
// to stop).
inline constexpr int interruptSignalNumbers[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

sigset_t interruptSignals();

// Holds the interrupt signals back on this thread from this point on. A
// report that ends the run calls it, so that a late interrupt cannot race
// the exit or break into the report.
void blockInterruptSignals();

}  // namespace vibcnt::program
