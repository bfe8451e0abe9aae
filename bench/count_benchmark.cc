#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/mode_table.h"
#include "engine/narrow_count.h"
#include "grid/energy_grid.h"
#include "kernel/cell_passes.h"
#include "kernel/vector_unit.h"
#include "library/count/cell_buffer.h"
#include "plain_loop.h"

namespace vibcnt::program {
namespace {

void ignoreRecord(std::int32_t binIndex, double count) {
  benchmark::DoNotOptimize(binIndex);
  benchmark::DoNotOptimize(count);
}

std::vector<VibrationalMode> builtInModes() {
  constexpr auto modes = builtInModeTableInBins();
  return {modes.begin(), modes.end()};
}

// 100 modes of 10 to 5000 bins, each of weight 1, from a fixed seed.
std::vector<VibrationalMode> largeTable() {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> size(10, 5000);
  std::vector<VibrationalMode> modes(100);
  for (VibrationalMode& m : modes) m = {static_cast<std::int16_t>(size(random)), 1};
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

// The kernel's passes over doubles, the count of any table the library
// falls back on past 2^128: cells[j] += cells[j - f] for each mode.
void kernelCount(const Workload& w, const kernel::WideningPass<double, double>& pass, double* cells) {
  std::fill(cells, cells + w.binCount, 0.0);
  cells[0] = 1.0;
  const auto size = static_cast<std::ptrdiff_t>(w.binCount);
  for (const VibrationalMode& mode : w.modes) {
    if (mode.frequency < size) pass.add(cells, cells, mode.frequency, size, mode.frequency);
  }
}

// The plain loop and the kernel must agree bit for bit before either is
// timed: with weights of 1 each bin is the same sum in the same order.
void checkIdentical(const Workload& w) {
  std::vector<double> plainSums(w.binCount), plainBins(w.binCount);
  plainLoopCount(w.modes, {plainSums, plainBins}, ignoreRecord);
  std::vector<double> cells(w.binCount);
  kernelCount(w, kernel::wideningPass<double, double>(kernel::processorVectorWidth()), cells.data());
  for (std::size_t j = 1; j < w.binCount; ++j) {
    if (cells[j] != plainBins[j]) std::abort();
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

void kernelPasses(benchmark::State& state) {
  const Workload w = workload(static_cast<int>(state.range(0)));
  checkIdentical(w);
  const auto pass = kernel::wideningPass<double, double>(kernel::processorVectorWidth());
  vibcnt::detail::CellBuffer<double> cells(w.binCount);
  for (auto _ : state) {
    kernelCount(w, pass, cells.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.modes.size() * w.binCount));
}

// The program's own count: the built-in table in 16-bit cells, with its
// 128 record stops.
void programCount(benchmark::State& state) {
  const std::vector<VibrationalMode> modes = builtInModes();
  std::vector<std::uint16_t> bins(EnergyGrid::binCount);
  const RecordSink sink{[](void*, std::int32_t binIndex, double count) { ignoreRecord(binIndex, count); }, nullptr};
  for (auto _ : state) {
    std::fill(bins.begin(), bins.end(), std::uint16_t{0});
    if (!countNarrowStates(modes, bins, sink).exact) std::abort();
    benchmark::ClobberMemory();
  }
}

// Argument 0: the built-in table on 5001 bins; 1: 100 modes on 100,000 bins;
// 2: the same modes on 1,000,000 bins.
BENCHMARK(plainLoop)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(kernelPasses)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(programCount)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vibcnt::program
