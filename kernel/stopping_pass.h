#pragma once

#include <cstdint>

#include "kernel/pass_stops.h"
#include "kernel/vector_unit.h"

// The pass over 16-bit cells that stops on its way up: the narrowest cells,
// for a count whose every value is known to fit them and whose passes hand
// values on as they go. At a stop (pass_stops.h) a cell that holds 65535
// ends the pass there; any other has its cell and value handed on to the
// sink.
namespace vibcnt::kernel {

// cells[j] = min(cells[j] + cells[j - distance], 65535) for j from distance to
// top, in ascending order, with the stops. The sums saturate, so that each
// value is the smaller of its true value and 65535 (the minimum of a sum of
// minima is the minimum of the sum), and every value below 65535 is exact.
// One cell at a time.
// requires 0 <= distance <= top + 1, top + 1 <= size of the array, interval >= 1
PassEnd saturatingPassOneByOne(std::uint16_t* cells, std::int32_t distance, std::int32_t top, PassStops stops);

// The stops alone of a pass that adds nothing (a weight of 0): each
// stop from distance to top, as the pass would meet them.
// requires 0 <= distance <= top + 1, top + 1 <= size of the array, interval >= 1
PassEnd passStopsOnly(const std::uint16_t* cells, std::int32_t distance, std::int32_t top, PassStops stops);

// The same pass with the processor's saturating add, for a distance of a
// whole vector and more (a vector then reads only cells before it, final for
// the pass): sixteen cells at a time with 256-bit vectors where `width` is
// wide (which the processor must have), eight with 128-bit ones otherwise.
// Shorter distances, passes and stop intervals go one cell at a time. The
// stops are handled in the pass itself, so that each value goes from here
// straight to the function it is handed on to.
using SaturatingPass = PassEnd (*)(std::uint16_t* cells, std::int32_t distance, std::int32_t top, PassStops stops);
SaturatingPass saturatingPassFor(VectorWidth width);

}  // namespace vibcnt::kernel
