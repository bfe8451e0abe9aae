#include "plain_loop.h"

#include "support/plain_count.h"

namespace vibcnt::program {

void plainLoopCount(std::span<const VibrationalMode> modes, CountArrays arrays,
                    void (*writeRecord)(std::int32_t, double)) {
  plainCountStates(modes, arrays, writeRecord);
}

}  // namespace vibcnt::program
