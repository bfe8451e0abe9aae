#include <benchmark/benchmark.h>

#include "fields/field_renderers.h"
#include "output/progress_record.h"
#include "output/results_file.h"

namespace vibcnt::program {
namespace {

// Values from the program's own output: whole counts, halves and the
// energies in kcal/mol, cycled so no one value is measured alone.
constexpr double counts[] = {0.0, 1.0, 17.0, 108.0, 1094.0, 533.0, 5.0, 251.0};
constexpr double halves[] = {0.0, 0.5, 2.5, 90.5, 105.5, 547.0, 104285.0, 730271.0};
constexpr double energies[] = {0.0, 200.0, 1400.0, 3600.0, 7600.0, 7800.0, 9800.0, 10000.0};

void countField(benchmark::State& state) {
  char field[24];
  std::size_t i = 0;
  for (auto _ : state) {
    renderCountField(counts[i++ % 8], field);
    benchmark::DoNotOptimize(field);
  }
}

void fixedKcal(benchmark::State& state) {
  char field[9];
  std::size_t i = 0;
  for (auto _ : state) {
    renderFixed(energies[i++ % 8] * kcalPerWavenumber, 9, 3, field);
    benchmark::DoNotOptimize(field);
  }
}

void fixedWavenumbers(benchmark::State& state) {
  char field[9];
  std::size_t i = 0;
  for (auto _ : state) {
    renderFixed(energies[i++ % 8], 9, 1, field);
    benchmark::DoNotOptimize(field);
  }
}

void exponentField(benchmark::State& state) {
  char field[15];
  std::size_t i = 0;
  for (auto _ : state) {
    renderExponent(halves[i++ % 8], 15, 7, field);
    benchmark::DoNotOptimize(field);
  }
}

// The exact slow path: values whose digits do not fit 64 bits.
void exponentFieldHuge(benchmark::State& state) {
  char field[15];
  double value = 1.2345678901234567e300;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    renderExponent(value, 15, 7, field);
    benchmark::DoNotOptimize(field);
  }
}

BENCHMARK(countField);
BENCHMARK(fixedKcal);
BENCHMARK(fixedWavenumbers);
BENCHMARK(exponentField);
BENCHMARK(exponentFieldHuge);

}  // namespace
}  // namespace vibcnt::program
