#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The shape of every pass of a direct count over an array of cells: single
// cells up to the first vector boundary, whole vectors, then single cells.
namespace vibcnt::kernel {

// Visits cells [from, to) in ascending order: one(j) for single cells until
// `alignedBy + j` lies on a boundary of a vector of Lanes cells, then
// vector(j) for each run of Lanes cells (four a step, written out so that
// they stay four however the loop is compiled), then one(j) for the rest.
// The caller makes sure that cells of one vector do not depend on each
// other (a distance of at least Lanes between a cell and those it reads).
// An aligned vector keeps its stores within one cache line: stores that
// split a line make a pass over arrays larger than the caches measurably
// slower.
// vector(j) for each whole run of Lanes cells from j that ends by `to`,
// four a step (written out, so that the loop's own count and test are a
// small share of the work however it is compiled); returns the first cell
// past them.
template <auto Lanes, class Index, class Vector>
[[gnu::always_inline]] inline Index wholeVectors(Index j, Index to, Vector vector) {
  for (; j + 4 * Lanes <= to; j += 4 * Lanes) {
    vector(j);
    vector(j + Lanes);
    vector(j + 2 * Lanes);
    vector(j + 3 * Lanes);
  }
  for (; j + Lanes <= to; j += Lanes) vector(j);
  return j;
}

template <std::ptrdiff_t Lanes, class Cell, class One, class Vector>
[[gnu::always_inline]] inline void passInVectors(const Cell* alignedBy, std::ptrdiff_t from, std::ptrdiff_t to, One one,
                                                 Vector vector) {
  constexpr std::uintptr_t vectorBytes = Lanes * sizeof(Cell);
  std::ptrdiff_t j = from;
  const auto ahead = static_cast<std::ptrdiff_t>(
      (vectorBytes - reinterpret_cast<std::uintptr_t>(alignedBy + j) % vectorBytes) % vectorBytes / sizeof(Cell));
  for (const std::ptrdiff_t aligned = std::min(to, j + ahead); j < aligned; ++j) one(j);
  j = wholeVectors<Lanes>(j, to, vector);
  for (; j < to; ++j) one(j);
}

}  // namespace vibcnt::kernel
