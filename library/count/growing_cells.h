#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/cell_passes.h"
#include "library/count/cell_count.h"
#include "library/count/memory_budget.h"
#include "vibcnt/count.h"

// The cells of a count as it is made: each cell in the narrowest width
// that has held it, widened in place where it would pass it.
namespace vibcnt::detail {

using kernel::CellArray;
using kernel::SplitCells;

// The widths of cell, narrowest first; doubles past 2^128 - 2.
enum Width : int { bits32, bits64, bits128, rough };

template <Width width>
struct CellOfWidth;
template <>
struct CellOfWidth<bits32> {
  using type = std::uint32_t;
};
template <>
struct CellOfWidth<bits64> {
  using type = std::uint64_t;
};
template <>
struct CellOfWidth<bits128> {
  using type = Count;
};
template <>
struct CellOfWidth<rough> {
  using type = double;
};

// The bytes of address space a cell of a count takes while its widest
// cells are of `width`.
Count bytesPerCell(Width width);

// The cells of a count as it is made: the arrays of the count, each cell
// in the narrowest width that has held it, and the cell where each width
// begins.
class GrowingCells {
 public:
  // The plan checked against `budget` before each width is taken holds
  // `countsHeld` counts and, where `withCopy`, the copy a ladder adds from.
  // `widest` is the width the count is sure to reach.
  GrowingCells(std::size_t size, const MemoryBudget& budget, std::size_t countsHeld, bool withCopy, Width widest)
      : size_(size), budget_(&budget), countsHeld_(countsHeld), withCopy_(withCopy) {
    checkPlan(widest);
    // Room for the 64-bit cells from the start: widening then takes no
    // second array, no copy and no fresh pages for the cells it keeps.
    count_.words = CellBuffer<std::uint32_t>(widest == bits32 ? size : 2 * size, 2 * size);
    count_.from64 = count_.from128 = count_.exactStatesCells = size;
  }

  std::size_t size() const { return size_; }

  // Where the cells of `width` begin; rough + 1: the end of the grid.
  std::size_t from(int width) const {
    switch (width) {
      case bits32: return 0;
      case bits64: return count_.from64;
      case bits128: return count_.from128;
      case rough: return count_.exactStatesCells;
      default: return size_;
    }
  }

  Width widthAt(std::size_t j) const {
    if (j < count_.from64) return bits32;
    if (j < count_.from128) return bits64;
    if (j < count_.exactStatesCells) return bits128;
    return rough;
  }

  template <Width width>
  CellArray<typename CellOfWidth<width>::type> array() {
    if constexpr (width == bits32) {
      return count_.narrowCells();
    } else if constexpr (width == bits64) {
      return count_.lowCells();
    } else if constexpr (width == bits128) {
      return SplitCells{count_.lowCells(), count_.highCells()};
    } else {
      return count_.roughCells();
    }
  }

  // Widens the cells of `width` from `at` on to the next width.
  void widen(Width width, std::size_t at);

  // Sets cell j to `states`, widening it and those above it where the
  // width it is in cannot hold them.
  void set(std::size_t j, Count states);

  // This count's cells copied into `copy`, which has arrays of the same
  // widths or narrower ones.
  void copyInto(GrowingCells& copy) const;

  // The finished count, its sums made.
  CellCount finish() &&;

 private:
  Width widest() const {
    return count_.exactStatesCells < size_ ? rough
           : count_.from128 < size_        ? bits128
           : count_.from64 < size_         ? bits64
                                           : bits32;
  }

  void checkPlan(Width width) const;

  // The arrays `width` needs, made on first use within the budget: the
  // 32-bit words grown to two a cell, the upper array.
  void take(Width width);

  std::size_t size_;
  const MemoryBudget* budget_;
  std::size_t countsHeld_;
  bool withCopy_;
  CellCount count_;
};

// Inline: the count sets its initial cells one by one through it.
inline void GrowingCells::set(std::size_t j, Count states) {
  for (;;) {
    const Width width = widthAt(j);
    switch (width) {
      case bits32:
        if (states <= ~std::uint32_t{0}) {
          count_.words[j] = static_cast<std::uint32_t>(states);
          return;
        }
        break;
      case bits64:
        if (states <= ~std::uint64_t{0}) {
          const auto low = static_cast<std::uint64_t>(states);
          std::memcpy(reinterpret_cast<unsigned char*>(count_.words.data()) + 8 * j, &low, sizeof low);
          return;
        }
        break;
      case bits128:
        if (states < ~Count{0}) {
          const auto low = static_cast<std::uint64_t>(states);
          std::memcpy(reinterpret_cast<unsigned char*>(count_.words.data()) + 8 * j, &low, sizeof low);
          count_.upper[j] = static_cast<std::uint64_t>(states >> 64);
          return;
        }
        break;
      case rough: {
        const auto value = static_cast<double>(states);
        std::memcpy(reinterpret_cast<unsigned char*>(count_.upper.data()) + 8 * j, &value, sizeof value);
        return;
      }
    }
    widen(width, j);
  }
}

}  // namespace vibcnt::detail
