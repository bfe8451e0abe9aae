#pragma once

namespace vibcnt::program {

// Masks the floating-point exceptions and installs the console interrupt
// handlers: the program's own set-up, before the first phase.
void startUp();

// Ends a run that has done its work: writes nothing, runs the exit handler
// and ends the process with exit status 0.
[[noreturn]] void stop();

// The whole run: start-up, the phases once each in their fixed order, and the
// stop. Leaves only through the stop or through the fatal error report.
[[noreturn]] void runVibcnt();

}  // namespace vibcnt::program
