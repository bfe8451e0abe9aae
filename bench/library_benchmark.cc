// The library's count over doubles, which gives the values past 2^128,
// against the program's general count over doubles on the same passes: the
// program's 15 wavenumbers on cells of 0.2 cm-1 to 30000 cm-1 (150,001
// cells), bin sizes the general count's 16-bit table holds.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/general_count.h"
#include "engine/mode_table.h"
#include "library/cell_buffer.h"
#include "library/count_kernels.h"
#include "platform/vector_unit.h"

namespace vibcnt {
namespace {

constexpr std::size_t cellCount = 150001;
constexpr std::int16_t cellsPerWavenumber = 5;

void generalCountOnFineCells(benchmark::State& state) {
  std::vector<VibrationalMode> modes;
  for (const std::int16_t wavenumber : builtInWavenumbers) {
    modes.push_back({static_cast<std::int16_t>(wavenumber * cellsPerWavenumber), 1});
  }
  std::vector<double> sums(cellCount);
  std::vector<double> bins(cellCount);
  for (auto _ : state) {
    countStates(modes, {sums, bins}, [](std::int32_t, double) {});
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(generalCountOnFineCells);

// The passes, and the running sum the library adds for the sums of states.
void libraryDoubleCountOnFineCells(benchmark::State& state) {
  const auto kernels = detail::countKernels<double>(processorVectorWidth());
  detail::CellBuffer<double> cells(cellCount);
  std::vector<double> sums(cellCount);
  for (auto _ : state) {
    std::fill(cells.data(), cells.data() + cellCount, 0.0);
    cells[0] = 1.0;
    for (const std::int16_t wavenumber : builtInWavenumbers) {
      kernels.harmonicPass(cells.data(), cellCount, wavenumber * cellsPerWavenumber);
    }
    double sum = 0;
    for (std::size_t j = 0; j < cellCount; ++j) sums[j] = sum += cells[j];
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(libraryDoubleCountOnFineCells);

}  // namespace
}  // namespace vibcnt
