#pragma once

#include <cstdint>
#include <span>

#include "engine/mode_table.h"
#include "engine/pass_records.h"
#include "kernel/vector_unit.h"

// The program's direct count: the kernel's 16-bit pass with the program's
// record stops. Its table's every count is proven below 65535.
namespace vibcnt::program {

// How a count in 16-bit integers ended.
struct NarrowCountOutcome {
  // Every value stayed below 65535: the counts and every record are exact.
  bool exact;
  // The records handed to the sink, all of them when exact.
  std::int32_t recordsWritten;
};

// The whole-number count in 16-bit integers, sixteen bins to a 256-bit
// vector, for a table whose degeneracies are 0 or 1. Its sums saturate: one
// that would pass 65535 stays there, so every value is the smaller of its
// true value and 65535, and any value below 65535 is exact. The count stops
// at the first record whose value is 65535, without handing it on, and a bin
// that reaches 65535 at the end makes the outcome inexact too; a table with
// another degeneracy is not counted at all (no record). When exact, the bins
// and records are those of the plain direct count, whose degeneracy weights
// every quantum of its mode.
// requires binCounts.size() >= 1, every entry 0 (as fresh static storage is)
NarrowCountOutcome countNarrowStates(std::span<const VibrationalMode> modes, std::span<std::uint16_t> binCounts,
                                     RecordSink sink, kernel::VectorWidth width = kernel::processorVectorWidth());

}  // namespace vibcnt::program
