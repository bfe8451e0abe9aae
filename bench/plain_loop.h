#pragma once

#include <cstdint>
#include <span>

#include "engine/mode_table.h"
#include "support/plain_count.h"

namespace vibcnt::program {

// The plain bin-by-bin count the benchmarks hold the count to, compiled at
// -O2 in a file of its own, as an ordinary build of the obvious loop would be.
void plainLoopCount(std::span<const VibrationalMode> modes, CountArrays arrays,
                    void (*writeRecord)(std::int32_t, double));

}  // namespace vibcnt::program
