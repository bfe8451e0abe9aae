#pragma once

#include <vector>

// The yardstick of the top benchmark: what a plain program does, in
// doubles, compiled with -O2 alone.
namespace vibcnt::bench {

// The harmonic modes' direct count on `cells` cells of `cell` cm-1, the
// quantum rounded to the nearest cell: the plain loop over doubles.
std::vector<double> plainVibrations(const std::vector<double>& wavenumbers, double cell, std::size_t cells);

// A symmetric top's cell histogram from its moments of inertia (amu A^2):
// each level B J (J + 1) + (A - B) K^2 to the nearest cell, of 2J + 1
// states for K = 0 and twice that for each other K.
std::vector<double> plainTopHistogram(double inertiaA, double inertiaB, double cell, std::size_t cells);

// states convolved directly with the histogram, then summed: G(E) a cell.
std::vector<double> plainConvolvedSums(const std::vector<double>& states, const std::vector<double>& histogram);

}  // namespace vibcnt::bench
