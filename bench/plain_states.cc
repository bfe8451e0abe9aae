// The plain direct count the library's count is held to: the program's 15
// wavenumbers on cells of 0.01 cm-1 to 30000 cm-1, in doubles, one upward
// pass a wavenumber (c[j] += c[j - f], f the wavenumber's whole number of
// cells, as the library rounds it), compiled at -O2 as an ordinary build of
// the obvious loop would be. Prints the sum of states at the top.
#include <cstdio>
#include <vector>

int main() {
  const int wavenumbers[] = {111, 409, 851, 1067, 1099, 1295, 1527, 1589, 1618, 1625, 3123, 3193, 3229, 3268, 3373};
  const long cellsPerWavenumber = 100;
  const long top = 30000 * cellsPerWavenumber;
  std::vector<double> c(top + 1, 0.0);
  c[0] = 1.0;
  for (const int wavenumber : wavenumbers) {
    const long f = wavenumber * cellsPerWavenumber;
    for (long j = f; j <= top; ++j) c[j] += c[j - f];
  }
  double sum = 0;
  for (long j = 0; j <= top; ++j) sum += c[j];
  std::printf("%.17g\n", sum);
  return 0;
}
