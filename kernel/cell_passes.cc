#include "kernel/cell_passes.h"

#include <cstring>
#include <type_traits>

#include "kernel/cell_pass.h"
#include "kernel/cell_vector.h"

namespace vibcnt::kernel {
namespace {

// 128-bit cells go one at a time: no vector adds them.
template <class Cell>
constexpr bool inVectors = !std::is_same_v<Cell, Cell128>;

template <class Cell>
constexpr bool saturates = !std::is_floating_point_v<Cell>;

// a + b, or the largest value where that would pass it (all ones); `passed`
// collects whether it did.
template <class Cell>
[[gnu::always_inline]] inline Cell addCells(Cell a, Cell b, Cell& passed) {
  Cell sum = a + b;
  if constexpr (saturates<Cell>) {
    const Cell mask = sum < a ? ~Cell{0} : Cell{0};
    passed |= mask;
    sum |= mask;
  }
  return sum;
}

// here += below for a vector of cells, saturating as addCells does: a
// comparison gives all ones where it holds.
template <class Cell, class Vector>
[[gnu::always_inline]] inline void addVectors(Vector& here, const Vector& below, Vector& passed) {
  const Vector before = here;
  here = before + below;
  if constexpr (saturates<Cell>) {
    const auto passedHere = here < before;
    Vector mask;
    std::memcpy(&mask, &passedHere, sizeof mask);
    passed |= mask;
    here |= mask;
  }
}

// cells[j] += from[j - distance] for j = first ... size - 1, ascending;
// `from` may be `cells` itself when distance is at least a vector's lanes.
template <class Cell>
[[gnu::always_inline]] inline bool addShifted(Cell* cells, const Cell* from, std::ptrdiff_t first, std::ptrdiff_t size,
                                              std::ptrdiff_t distance, bool vectorsApart) {
  Cell passedOne{};
  const auto one = [&](std::ptrdiff_t j) { cells[j] = addCells(cells[j], from[j - distance], passedOne); };
  if constexpr (inVectors<Cell>) {
    using Vector = VectorOf<Cell>;
    constexpr std::ptrdiff_t lanes = lanesOf<Cell>;
    if (vectorsApart || distance >= lanes) {
      Vector passed{};
      passInVectors<lanes>(cells, first, size, one, [&](std::ptrdiff_t j) {
        Vector below;
        loadCells(below, from + j - distance);
        auto& here = *reinterpret_cast<Vector*>(cells + j);
        addVectors<Cell>(here, below, passed);
      });
      if constexpr (saturates<Cell>) return anyLaneSet(passed) || passedOne != 0;
      return false;
    }
  }
  for (std::ptrdiff_t j = first; j < size; ++j) one(j);
  if constexpr (saturates<Cell>) return passedOne != 0;
  return false;
}

template <class Cell>
[[gnu::always_inline]] inline bool harmonicPass(Cell* cells, std::ptrdiff_t size, std::ptrdiff_t quantum) {
  return addShifted(cells, cells, quantum, size, quantum, false);
}

template <class Cell>
[[gnu::always_inline]] inline bool levelPass(Cell* cells, const Cell* before, std::ptrdiff_t size,
                                             std::ptrdiff_t level) {
  return addShifted(cells, before, level, size, level, true);
}

template <class Cell>
bool scalePass(Cell* cells, std::ptrdiff_t size, std::uint64_t factor) {
  bool passed = false;
  for (std::ptrdiff_t j = 0; j < size; ++j) {
    if constexpr (saturates<Cell>) {
      Cell product{};
      if (__builtin_mul_overflow(cells[j], static_cast<Cell>(factor), &product)) {
        product = ~Cell{0};
        passed = true;
      }
      cells[j] = product;
    } else {
      cells[j] *= static_cast<Cell>(factor);
    }
  }
  return passed;
}

template <class Cell>
bool weightedLevelPass(Cell* cells, const Cell* before, std::ptrdiff_t size, std::ptrdiff_t level, Cell weight) {
  Cell passed{};
  for (std::ptrdiff_t j = level; j < size; ++j) {
    if constexpr (saturates<Cell>) {
      // A weight of the largest value may stand for more: any state it
      // multiplies then saturates the cell.
      Cell product{};
      if (__builtin_mul_overflow(before[j - level], weight, &product) ||
          (weight == ~Cell{0} && before[j - level] != 0)) {
        product = ~Cell{0};
        passed = ~Cell{0};
      }
      cells[j] = addCells(cells[j], product, passed);
    } else {
      cells[j] += weight * before[j - level];
    }
  }
  return passed != Cell{0};
}

[[gnu::always_inline]] inline bool anySaturated(const std::uint16_t* cells, std::ptrdiff_t size) {
  using Vector = VectorOf<std::uint16_t>;
  constexpr std::ptrdiff_t lanes = lanesOf<std::uint16_t>;
  Vector found = {};
  std::ptrdiff_t j = 0;
  for (; j + lanes <= size; j += lanes) {
    Vector sixteen;
    loadCells(sixteen, cells + j);
    found |= reinterpret_cast<Vector>(sixteen == 0xFFFF);
  }
  bool any = anyLaneSet(found);
  for (; j < size; ++j) any = any || cells[j] == 0xFFFF;
  return any;
}

[[gnu::always_inline]] inline std::uint32_t cellTotal(const std::uint16_t* cells, std::size_t from, std::size_t to) {
  constexpr std::size_t lanes = lanesOf<std::uint16_t>;
  VectorOf<std::uint32_t> partial = {};
  for (; from + lanes <= to; from += lanes) {
    // Sixteen cells read as eight pairs: each pair's low and high half.
    VectorOf<std::uint32_t> pairs;
    std::memcpy(&pairs, cells + from, sizeof pairs);
    partial += (pairs & 0xFFFFU) + (pairs >> 16);
  }
  std::uint32_t total = 0;
  for (std::ptrdiff_t lane = 0; lane < lanesOf<std::uint32_t>; ++lane) total += partial[lane];
  for (; from < to; ++from) total += cells[from];
  return total;
}

}  // namespace

template <class Cell>
CellPasses<Cell> cellPasses(VectorWidth width) {
  return {forWidth<harmonicPass<Cell>>(width), forWidth<levelPass<Cell>>(width), scalePass<Cell>,
          weightedLevelPass<Cell>};
}

template CellPasses<std::uint32_t> cellPasses(VectorWidth);
template CellPasses<std::uint64_t> cellPasses(VectorWidth);
template CellPasses<Cell128> cellPasses(VectorWidth);
template CellPasses<double> cellPasses(VectorWidth);

SaturationCheck saturationCheckFor(VectorWidth width) { return forWidth<anySaturated>(width); }

CellTotal cellTotalFor(VectorWidth width) { return forWidth<cellTotal>(width); }

}  // namespace vibcnt::kernel
