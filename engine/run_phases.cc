#include "engine/run_phases.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "engine/mode_table.h"
#include "engine/narrow_count.h"
#include "grid/energy_grid.h"
#include "output/progress_record.h"
#include "output/results_file.h"

namespace vibcnt::program {
namespace {

// The largest number of states in one bin of the built-in table, from the
// compiler's own count of the same conversion. A pass only adds, so no
// value on the way exceeds the final ones.
constexpr std::uint32_t largestBuiltInBinCount() {
  std::array<std::uint32_t, EnergyGrid::binCount> bins{};
  bins[0] = 1;
  for (const VibrationalMode& mode : builtInModeTableInBins()) {
    for (std::int32_t j = mode.frequency; j <= EnergyGrid::topBin; ++j) {
      bins[static_cast<std::size_t>(j)] += bins[static_cast<std::size_t>(j - mode.frequency)];
    }
  }
  bins[0] = 0;
  std::uint32_t largest = 0;
  for (const std::uint32_t count : bins) largest = count > largest ? count : largest;
  return largest;
}

// So the 16-bit count, whose sums saturate at 65535, is exact for the
// built-in table: the width of the count is settled here, not at run time.
static_assert(largestBuiltInBinCount() == 1094 && largestBuiltInBinCount() < 0xFFFF,
              "every count of the built-in table must be a whole number below 65535");

}  // namespace

void convertModeTable(RunData& run) { convertToBins(run.modeTable); }

void convertStartEnergy(RunData& run) { run.startBin = EnergyGrid::wavenumberToBins(startEnergy); }

void countModeTableStates(RunData& run) {
  std::array<VibrationalMode, modeCount> modes{};
  for (std::size_t i = 0; i < modeCount; ++i) modes[i] = modeAt(run.modeTable, i);
  const RecordSink writeRecords{
      [](void* /*context*/, std::int32_t binIndex, double count) { writeProgressRecord(binIndex, count); }, nullptr};
  run.vectors = kernel::processorVectorWidth();
  [[maybe_unused]] const NarrowCountOutcome outcome =
      countNarrowStates(modes, run.binCounts, writeRecords, run.vectors);
  assert(outcome.exact);
}

void writeResultsFile(const RunData& run) { writeResultsTable(run.startBin, run.binCounts, run.vectors); }

}  // namespace vibcnt::program
