// The plain programs the library's counts are held to, compiled at -O2 as
// an ordinary build of the obvious loops would be, in doubles: one upward
// pass c[j] += c[j - f] a wavenumber, f its nearest whole number of cells.
//
//   plain_states
//       the program's 15 wavenumbers on cells of 0.01 cm-1 to 30000 cm-1;
//       prints the sum of states at the top
//   plain_states states FILE CELL TOP
//       FILE's wavenumbers, one a line; a line `top IA IB` (amu A^2) puts a
//       symmetric top's levels, each to its nearest cell, in the initial
//       cells, and the passes run over them; prints the sum at the top
//   plain_states rrkm REACTANT TS BARRIER CELL TOP STEP WINDOW
//       two counts and k(E) = c W(E - E0) w / (the reactant's states in a
//       window of w cm-1 about E) at every STEP cm-1; prints each k
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plain_top.h"

namespace {

struct Molecule {
  std::vector<double> wavenumbers;
  double inertiaA = 0;
  double inertiaB = 0;
};

Molecule read(const char* path) {
  Molecule molecule;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) std::exit(2);
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "top", 3) == 0) {
      if (std::sscanf(line + 3, "%lf %lf", &molecule.inertiaA, &molecule.inertiaB) != 2) std::exit(2);
    } else if (double wavenumber = 0; std::sscanf(line, "%lf", &wavenumber) == 1) {
      molecule.wavenumbers.push_back(wavenumber);
    }
  }
  std::fclose(file);
  return molecule;
}

std::vector<double> count(const Molecule& molecule, double cell, std::size_t cells) {
  std::vector<double> c(cells, 0.0);
  if (molecule.inertiaA > 0) {
    c = vibcnt::bench::plainTopHistogram(molecule.inertiaA, molecule.inertiaB, cell, cells);
  } else {
    c[0] = 1;
  }
  for (const double wavenumber : molecule.wavenumbers) {
    const auto f = static_cast<std::size_t>(std::floor(wavenumber / cell + 0.5));
    for (std::size_t j = f; j < cells; ++j) c[j] += c[j - f];
  }
  return c;
}

double sumOf(const std::vector<double>& c) {
  double sum = 0;
  for (const double states : c) sum += states;
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    Molecule own;
    own.wavenumbers = {111, 409, 851, 1067, 1099, 1295, 1527, 1589, 1618, 1625, 3123, 3193, 3229, 3268, 3373};
    std::printf("%.17g\n", sumOf(count(own, 0.01, 3000001)));
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "states") == 0) {
    const double cell = std::atof(argv[3]);
    const auto cells = static_cast<std::size_t>(std::llround(std::atof(argv[4]) / cell)) + 1;
    std::printf("%.17g\n", sumOf(count(read(argv[2]), cell, cells)));
    return 0;
  }
  if (argc == 9 && std::strcmp(argv[1], "rrkm") == 0) {
    const double barrier = std::atof(argv[4]);
    const double cell = std::atof(argv[5]);
    const auto cells = static_cast<std::size_t>(std::llround(std::atof(argv[6]) / cell)) + 1;
    const auto step = static_cast<std::size_t>(std::llround(std::atof(argv[7]) / cell));
    const double window = std::atof(argv[8]);
    const auto half = static_cast<std::size_t>(std::llround(window / cell)) / 2;
    std::vector<double> reactant = count(read(argv[2]), cell, cells);
    std::vector<double> sums = count(read(argv[3]), cell, cells);
    double sum = 0;
    for (double& states : sums) states = sum += states;
    const auto e0 = static_cast<std::size_t>(std::llround(barrier / cell));
    for (std::size_t j = 0; j < cells; j += step) {
      if (j < e0 || j < half + 1 || j + half >= cells) {
        std::printf("%zu,\n", j);
        continue;
      }
      double inWindow = 0;
      for (std::size_t i = j - half; i <= j + half; ++i) inWindow += reactant[i];
      std::printf("%zu,%.17g\n", j, 29979245800.0 * sums[j - e0] * window / inWindow);
    }
    return 0;
  }
  std::fputs("usage: plain_states [states FILE CELL TOP | rrkm REACTANT TS BARRIER CELL TOP STEP WINDOW]\n", stderr);
  return 2;
}
