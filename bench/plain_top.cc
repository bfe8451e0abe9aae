#include "plain_top.h"

#include <cmath>
#include <cstddef>

namespace vibcnt::bench {

std::vector<double> plainVibrations(const std::vector<double>& wavenumbers, double cell, std::size_t cells) {
  std::vector<double> states(cells, 0.0);
  states[0] = 1;
  for (const double wavenumber : wavenumbers) {
    const auto quantum = static_cast<std::size_t>(std::floor(wavenumber / cell + 0.5));
    for (std::size_t k = quantum; k < cells; ++k) states[k] += states[k - quantum];
  }
  return states;
}

std::vector<double> plainTopHistogram(double inertiaA, double inertiaB, double cell, std::size_t cells) {
  const double a = 16.857629191640176 / inertiaA;
  const double b = 16.857629191640176 / inertiaB;
  std::vector<double> histogram(cells, 0.0);
  const double top = (static_cast<double>(cells) - 0.5) * cell;
  for (int j = 0; b * j * (j + 1) + std::fmin(a - b, 0.0) * j * j < top; ++j) {
    for (int k = 0; k <= j; ++k) {
      const double energy = b * j * (j + 1) + (a - b) * k * k;
      if (energy >= top) continue;
      histogram[static_cast<std::size_t>(std::floor(energy / cell + 0.5))] += (2.0 * j + 1) * (k == 0 ? 1 : 2);
    }
  }
  return histogram;
}

std::vector<double> plainConvolvedSums(const std::vector<double>& states, const std::vector<double>& histogram) {
  const std::size_t cells = states.size();
  std::vector<double> out(cells, 0.0);
  for (std::size_t i = 0; i < cells; ++i) {
    if (states[i] == 0) continue;
    for (std::size_t k = i; k < cells; ++k) out[k] += states[i] * histogram[k - i];
  }
  double sum = 0;
  for (double& value : out) value = sum += value;
  return out;
}

}  // namespace vibcnt::bench
