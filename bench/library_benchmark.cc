// The library's count over doubles, which gives the values past 2^128: the
// program's 15 wavenumbers on cells of 0.2 cm-1 to 30000 cm-1 (150,001
// cells), the kernel's passes and the running sum the library adds for the
// sums of states.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/mode_table.h"
#include "kernel/cell_passes.h"
#include "kernel/vector_unit.h"
#include "library/count/cell_buffer.h"

namespace vibcnt {
namespace {

constexpr std::size_t cellCount = 150001;
constexpr std::int16_t cellsPerWavenumber = 5;

void libraryDoubleCountOnFineCells(benchmark::State& state) {
  const auto pass = kernel::wideningPass<double, double>(kernel::processorVectorWidth());
  detail::CellBuffer<double> cells(cellCount);
  std::vector<double> sums(cellCount);
  for (auto _ : state) {
    std::fill(cells.data(), cells.data() + cellCount, 0.0);
    cells[0] = 1.0;
    for (const std::int16_t wavenumber : program::builtInWavenumbers) {
      const std::ptrdiff_t quantum = wavenumber * cellsPerWavenumber;
      pass.add(cells.data(), cells.data(), quantum, cellCount, quantum);
    }
    double sum = 0;
    for (std::size_t j = 0; j < cellCount; ++j) sums[j] = sum += cells[j];
    benchmark::DoNotOptimize(sums.data());
  }
}
BENCHMARK(libraryDoubleCountOnFineCells);

}  // namespace
}  // namespace vibcnt
