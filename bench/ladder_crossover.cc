// Where a ladder's passes and its exact convolution cost the same: a ladder
// of m levels on m distinct cells beside one harmonic mode, counted both
// ways on grids of N cells; prints N, m, the seconds of each and their
// ratio, the figures the cost model of the ladders is set from.
#include <chrono>
#include <cstdio>
#include <vector>

#include "vibcnt/state_count.h"

namespace {

double secondsOf(vibcnt::LadderMethod method, const std::vector<vibcnt::Oscillator>& molecule, vibcnt::Grid grid) {
  grid.ladders = method;
  double best = 1e300;
  for (int repeat = 0; repeat < 3; ++repeat) {
    const auto start = std::chrono::steady_clock::now();
    const vibcnt::StateCount count = vibcnt::countStates(molecule, grid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main() {
  std::printf("cells,levels,passes (s),transform (s),passes / transform,updates a second,butterflies a second\n");
  for (const std::int64_t cells : {30000, 300000, 3000000}) {
    for (const std::int64_t levels : {4, 16, 64, 256}) {
      vibcnt::Levels ladder;
      // Levels spread over the grid, each on a cell of its own.
      for (std::int64_t k = 1; k <= levels; ++k) ladder.energies.push_back(vibcnt::Decimal(k * (cells / 2) / levels));
      const std::vector<vibcnt::Oscillator> molecule{vibcnt::Harmonic{vibcnt::Decimal(1000)}, ladder};
      vibcnt::Grid grid;
      grid.top = vibcnt::Decimal(cells - 1);
      const double passes = secondsOf(vibcnt::LadderMethod::passes, molecule, grid);
      const double transform = secondsOf(vibcnt::LadderMethod::transform, molecule, grid);
      std::size_t length = 1;
      std::size_t stages = 0;
      while (length < static_cast<std::size_t>(2 * cells - 1)) {
        length *= 2;
        ++stages;
      }
      // One prime: these counts stay below 2^31. Three transforms a prime.
      const double butterflies = 3.0 * static_cast<double>(length) / 2 * static_cast<double>(stages);
      std::printf("%lld,%lld,%.5f,%.5f,%.2f,%.3g,%.3g\n", static_cast<long long>(cells), static_cast<long long>(levels),
                  passes, transform, passes / transform, static_cast<double>((levels + 2) * cells) / passes,
                  butterflies / transform);
    }
  }
  return 0;
}
