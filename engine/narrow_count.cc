#include "engine/narrow_count.h"

#include <cassert>
#include <cstdint>

#include "grid/energy_grid.h"
#include "kernel/cell_passes.h"
#include "kernel/stopping_pass.h"

namespace vibcnt::program {

NarrowCountOutcome countNarrowStates(std::span<const VibrationalMode> modes, std::span<std::uint16_t> binCounts,
                                     RecordSink sink, kernel::VectorWidth width) {
  assert(!binCounts.empty());
  std::uint16_t* const bins = binCounts.data();
  const auto top = static_cast<std::int32_t>(binCounts.size()) - 1;
  for (const VibrationalMode& mode : modes) {
    const bool counted = mode.frequency >= 0 && mode.frequency <= top;
    if (counted && mode.degeneracy != 0 && mode.degeneracy != 1) return {false, 0};
  }
  const kernel::SaturatingPass pass = kernel::saturatingPassFor(width);
  // Every bin is 0 already. A page of fresh storage that is first read and
  // then written faults twice (the shared zero page, then a copy of its
  // own); a store of the 0 it holds to each page first makes that once.
  constexpr std::int32_t binsPerPage = 4096 / sizeof(std::uint16_t);
  for (std::int32_t j = 0; j <= top; j += binsPerPage) bins[j] = 0;
  bins[top] = 0;
  // No state but the ground state yet.
  bins[0] = 1;

  // Each record goes from the pass straight to the sink while its value is
  // below 65535, and the count ends at the first that is not.
  const kernel::PassStops stops{sink, EnergyGrid::progressInterval};
  std::int32_t recordsWritten = 0;
  for (const VibrationalMode& mode : modes) {
    const std::int32_t binSize = mode.frequency;
    if (binSize < 0 || binSize > top) continue;
    // A degeneracy of 0 adds nothing, but its pass writes its records all the same.
    const kernel::PassEnd end =
        mode.degeneracy == 0 ? kernel::passStopsOnly(bins, binSize, top, stops) : pass(bins, binSize, top, stops);
    recordsWritten += end.handedOn;
    if (!end.reachedTop) return {false, recordsWritten};
  }
  bins[0] = 0;
  // A value that saturated stays saturated: one look at the end finds it.
  const bool saturatedAnywhere = kernel::saturationCheckFor(width)(bins, top + 1);
  return {!saturatedAnywhere, recordsWritten};
}

}  // namespace vibcnt::program
