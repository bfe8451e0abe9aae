// Times the library's count called from C++: the program's 15 wavenumbers
// on cells of 0.01 cm-1 to 30000 cm-1, a number of times over; prints the
// median seconds a count and the sum of states at the top.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vibcnt/state_count.h"

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 21;
  std::vector<vibcnt::Oscillator> molecule;
  for (const int wavenumber : {111, 409, 851, 1067, 1099, 1295, 1527, 1589, 1618, 1625, 3123, 3193, 3229, 3268, 3373}) {
    molecule.push_back(vibcnt::Harmonic{vibcnt::Decimal(wavenumber)});
  }
  vibcnt::Grid grid;
  grid.cell = vibcnt::parseDecimal("0.01").value;
  grid.top = vibcnt::Decimal(30000);
  std::vector<double> seconds;
  vibcnt::Count top = 0;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const vibcnt::StateCount count = vibcnt::countStates(molecule, grid);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    top = *count.exactSum(count.cells() - 1);
  }
  std::nth_element(seconds.begin(), seconds.begin() + repetitions / 2, seconds.end());
  std::printf("%.6f %s\n", seconds[static_cast<std::size_t>(repetitions / 2)], vibcnt::toString(top).c_str());
  return 0;
}
