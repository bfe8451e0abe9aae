// AcO2 whole: its 18 harmonic modes and its overall rotation as a quantum
// symmetric top from its moments of inertia, on cells of 0.1 cm-1 to
// 30000 cm-1, counted by the library (the bracket's three counts, each
// ladder of many levels by exact convolution) and by the plain program in
// doubles with the direct convolution, side by side, a row every 1000
// cm-1; then the library's count of the vibrations alone and of the whole
// molecule on cells of 0.01 cm-1.
//
//   vibcnt_top_benchmark            both, and the library's other figures
//   vibcnt_top_benchmark --library  the library's figures only
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plain_top.h"
#include "vibcnt/state_count.h"

namespace {

const char* const wavenumbers[] = {"141.8453", "163.6481", "3161.925", "3062.283", "1901.381", "1460.162",
                                   "1398.929", "1196.828", "1136.066", "984.196",  "741.314",  "555.306",
                                   "505.558",  "328.317",  "3121.741", "1466.209", "1049.543", "546.466"};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

vibcnt::Grid gridOf(const char* cell) {
  vibcnt::Grid grid;
  grid.cell = vibcnt::Decimal(cell);
  grid.top = vibcnt::Decimal(30000);
  return grid;
}

std::vector<vibcnt::Oscillator> molecule(bool withTop) {
  std::vector<vibcnt::Oscillator> oscillators;
  for (const char* wavenumber : wavenumbers) oscillators.push_back(vibcnt::Harmonic{vibcnt::Decimal(wavenumber)});
  if (withTop) {
    vibcnt::SymmetricTop top;
    top.inertiaA = vibcnt::Decimal("54.2219");
    top.inertiaB = vibcnt::Decimal("127.6029");
    oscillators.push_back(top);
  }
  return oscillators;
}

double timedCount(const char* what, const std::vector<vibcnt::Oscillator>& oscillators, const char* cell) {
  const auto start = std::chrono::steady_clock::now();
  const vibcnt::StateCount count = vibcnt::countStates(oscillators, gridOf(cell));
  const double seconds = secondsSince(start);
  std::printf("%-44s %9.3f s   G(30000) = %s\n", what, seconds,
              vibcnt::toString(*count.exactSum(count.cells() - 1)).c_str());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const bool libraryOnly = argc > 1 && std::strcmp(argv[1], "--library") == 0;
  if (!libraryOnly) {
    const std::size_t cells = 300001;
    auto start = std::chrono::steady_clock::now();
    std::vector<double> plainWavenumbers;
    for (const char* wavenumber : wavenumbers) plainWavenumbers.push_back(std::atof(wavenumber));
    const std::vector<double> plain =
        vibcnt::bench::plainConvolvedSums(vibcnt::bench::plainVibrations(plainWavenumbers, 0.1, cells),
                                          vibcnt::bench::plainTopHistogram(54.2219, 127.6029, 0.1, cells));
    const double plainSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    const vibcnt::StateCount count = vibcnt::countStates(molecule(true), gridOf("0.1"));
    const double librarySeconds = secondsSince(start);
    std::printf("E (cm-1),G exact,G plain,relative difference\n");
    double worst = 0;
    for (std::size_t j = 0; j < cells; j += 10000) {
      const double exact = count.value(vibcnt::Column::sum, j);
      const double difference = std::fabs(plain[j] - exact) / exact;
      worst = std::fmax(worst, difference);
      std::printf("%zu,%s,%.17g,%.3g\n", j / 10, vibcnt::toString(*count.exactSum(j)).c_str(), plain[j], difference);
    }
    std::printf("plain -O2, doubles, direct convolution   %9.3f s\n", plainSeconds);
    std::printf("library, the bracket's three counts       %9.3f s\n", librarySeconds);
    std::printf("plain / library                            %9.1f\n", plainSeconds / librarySeconds);
    std::printf("largest relative difference of the sums    %9.3g (%s 1e-12)\n", worst,
                worst <= 1e-12 ? "within" : "NOT within");
    if (worst > 1e-12) return 1;
  }
  timedCount("library, vibrations alone, 0.1 cm-1", molecule(false), "0.1");
  timedCount("library, AcO2 with its top, 0.1 cm-1", molecule(true), "0.1");
  timedCount("library, vibrations alone, 0.01 cm-1", molecule(false), "0.01");
  timedCount("library, AcO2 with its top, 0.01 cm-1", molecule(true), "0.01");
  return 0;
}
