#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "library/count/cell_count.h"
#include "library/models/classical_density.h"
#include "vibcnt/count.h"
#include "vibcnt/grid.h"
#include "vibcnt/oscillators.h"

// Classical rotors: densities of states in closed form, counted as cells of
// real weight convolved with the count of everything else, in doubles whose
// every rounding is bounded so that G low and G high can be rounded outward.
namespace vibcnt::detail {

// The classical rotors of `molecule` on cells of `cell`, in order; their
// values are those checkOscillator takes.
std::vector<ClassicalDensity> classicalDensitiesOf(std::span<const Oscillator> molecule, Decimal cell);

// The exact integral of the density over each cell 0 ... size - 1 that
// `rounding` gives it, in doubles: each within massError() of it, relatively.
//   2D, coefficient 0.5, 4 cells: down 0.5 0.5 0.5 0.5, up 0 0.5 0.5 0.5, nearest 0.25 0.5 0.5 0.5
std::vector<double> cellMasses(const ClassicalDensity& density, std::size_t size, Rounding rounding);
double massError(const ClassicalDensity& density);

// How G low and G high are rounded: the count's own sums to the nearest,
// the low side down, the high side up.
enum class Outward { none, down, up };

// The count `quantum` (of the oscillators with levels) convolved with each
// density's cells under `rounding`, divided by `divisor`: its states and
// sums, in doubles (its rough states and sums; nothing exact). With `side`
// down or up the sums are moved outward past every rounding made, so that
// they stay at or below, at or above, the exact sums of the discretised
// count, wherever `quantum` is exact. Throws Error where the values would
// leave the doubles' normal range, Cancelled where `cancelled` says so.
CellCount realCount(const CellCount& quantum, std::span<const ClassicalDensity> rotors, std::size_t size,
                    Rounding rounding, Count divisor, Outward side, const std::function<bool()>& cancelled);

// The cell updates realCount makes: a 2D rotor's convolution is a running
// sum, one update a cell; the others' are direct, size (size + 1) / 2.
Count classicalWork(std::span<const ClassicalDensity> rotors, std::size_t size);

}  // namespace vibcnt::detail
