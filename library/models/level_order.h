#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/large_pages.h"
#include "vibcnt/count.h"

// A rotor's levels in order of energy, made by the hundred thousand.
namespace vibcnt::detail {

// Sorts `levels` (each with a whole, non-negative `energy` below 2^127) by
// energy, levels of one energy in the order they stand. A counting sort on
// the energy's leading bits, about four levels a bucket (a top's spread
// evenly), then each bucket sorted in place: in linear time where merging
// the runs a top's levels are made in (a J each) took a pass for every
// doubling of the runs. A bucket of more than a few is stable-sorted.
template <class Levels>
void sortByEnergy(Levels& levels) {
  using Level = typename Levels::value_type;
  const auto lower = [](const Level& x, const Level& y) { return x.energy < y.energy; };
  if (std::is_sorted(levels.begin(), levels.end(), lower)) return;
  // Unsorted, so at least two levels and a highest above 0.
  Count highest = 0;
  for (const Level& level : levels) highest = std::max(highest, static_cast<Count>(level.energy));
  const auto high = static_cast<std::uint64_t>(highest >> 64);
  const int width = high != 0 ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(static_cast<std::uint64_t>(highest));
  int bits = 1;
  while ((std::size_t{4} << bits) < levels.size()) ++bits;
  // Monotone in the energy: a bucket's levels are all below the next's.
  const auto bucketOf = [&](const Level& level) {
    const auto energy = static_cast<Count>(level.energy);
    return static_cast<std::size_t>(width > bits ? energy >> (width - bits) : energy << (bits - width));
  };
  using Indices = std::vector<std::uint32_t, kernel::LargePageAllocator<std::uint32_t>>;
  Indices starts((std::size_t{1} << bits) + 1);
  for (const Level& level : levels) ++starts[bucketOf(level) + 1];
  for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  Levels sorted(levels.size());
  {
    Indices next(starts.begin(), starts.end() - 1);
    for (const Level& level : levels) sorted[next[bucketOf(level)]++] = level;
  }
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    const auto first = sorted.begin() + starts[b];
    const auto last = sorted.begin() + starts[b + 1];
    if (last - first > 32) {
      std::stable_sort(first, last, lower);
      continue;
    }
    for (auto k = first + (first != last ? 1 : 0); k < last; ++k) {
      const Level level = *k;
      auto j = k;
      for (; j != first && lower(level, *(j - 1)); --j) *j = *(j - 1);
      *j = level;
    }
  }
  levels.swap(sorted);
}

}  // namespace vibcnt::detail
