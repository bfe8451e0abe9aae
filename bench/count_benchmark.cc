#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/general_count.h"
#include "engine/mode_table.h"
#include "grid/energy_grid.h"
#include "plain_loop.h"

namespace vibcnt {
namespace {

void ignoreRecord(std::int32_t binIndex, double count) {
  benchmark::DoNotOptimize(binIndex);
  benchmark::DoNotOptimize(count);
}

std::vector<VibrationalMode> builtInModes() {
  constexpr auto modes = builtInModeTableInBins();
  return {modes.begin(), modes.end()};
}

// 100 modes of 10 to 5000 bins with degeneracies 1 to 3, from a fixed seed.
std::vector<VibrationalMode> largeTable() {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> size(10, 5000), degeneracy(1, 3);
  std::vector<VibrationalMode> modes(100);
  for (VibrationalMode& m : modes) {
    m = {static_cast<std::int16_t>(size(random)), static_cast<std::int16_t>(degeneracy(random))};
  }
  return modes;
}

struct Workload {
  std::vector<VibrationalMode> modes;
  std::size_t binCount;
};

Workload workload(int which) {
  if (which == 0) return {builtInModes(), EnergyGrid::binCount};
  if (which == 1) return {largeTable(), 100000};
  return {largeTable(), 1000000};
}

// The plain loop and the count must agree bit for bit before either is timed.
void checkIdentical(const Workload& w) {
  std::vector<double> plainSums(w.binCount), plainBins(w.binCount), sums(w.binCount), bins(w.binCount);
  plainLoopCount(w.modes, {plainSums, plainBins}, ignoreRecord);
  countStates(w.modes, {sums, bins}, ignoreRecord);
  if (plainSums != sums || plainBins != bins) {
    std::abort();
  }
}

void plainLoop(benchmark::State& state) {
  const Workload w = workload(static_cast<int>(state.range(0)));
  checkIdentical(w);
  std::vector<double> sums(w.binCount), bins(w.binCount);
  for (auto _ : state) {
    plainLoopCount(w.modes, {sums, bins}, ignoreRecord);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.modes.size() * w.binCount));
}

void directCount(benchmark::State& state) {
  const Workload w = workload(static_cast<int>(state.range(0)));
  checkIdentical(w);
  std::vector<double> sums(w.binCount), bins(w.binCount);
  for (auto _ : state) {
    countStates(w.modes, {sums, bins}, ignoreRecord);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.modes.size() * w.binCount));
}

// Argument 0: the built-in table on 5001 bins; 1: 100 modes on 100,000 bins;
// 2: the same modes on 1,000,000 bins.
BENCHMARK(plainLoop)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(directCount)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vibcnt
