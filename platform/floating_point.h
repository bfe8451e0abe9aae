#pragma once

namespace vibcnt::program {

// Masks all five floating-point exceptions (invalid, division by zero,
// overflow, underflow, inexact) for the rest of the run, so that an
// exceptional result never interrupts it.
void maskFloatingPointExceptions();

}  // namespace vibcnt::program
