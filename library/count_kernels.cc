#include "library/count_kernels.h"

#include <cstring>
#include <type_traits>

#include "engine/cell_pass.h"

namespace vibcnt::detail {
namespace {

// 32 bytes of cells, read and written over the arrays they stand for.
template <class Cell>
struct Vector32;
template <>
struct Vector32<std::uint32_t> {
  using type = std::uint32_t __attribute__((vector_size(32), may_alias));
};
template <>
struct Vector32<std::uint64_t> {
  using type = std::uint64_t __attribute__((vector_size(32), may_alias));
};
template <>
struct Vector32<double> {
  using type = double __attribute__((vector_size(32), may_alias));
};

// 128-bit cells go one at a time: no vector adds them.
template <class Cell>
constexpr bool inVectors = !std::is_same_v<Cell, Count>;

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

template <class Vector>
bool anyLane(const Vector& passed) {
  unsigned char bytes[sizeof(Vector)];
  std::memcpy(bytes, &passed, sizeof bytes);
  unsigned char any = 0;
  for (unsigned char byte : bytes) any |= byte;
  return any != 0;
}

// cells[j] += from[j - distance] for j = first ... size - 1, ascending;
// `from` may be `cells` itself when distance is at least a vector's lanes.
template <class Cell>
[[gnu::always_inline]] inline bool addShifted(Cell* cells, const Cell* from, std::ptrdiff_t first, std::ptrdiff_t size,
                                              std::ptrdiff_t distance, bool vectorsApart) {
  Cell passedOne{};
  const auto one = [&](std::ptrdiff_t j) { cells[j] = addCells(cells[j], from[j - distance], passedOne); };
  if constexpr (inVectors<Cell>) {
    using Vector = typename Vector32<Cell>::type;
    constexpr std::ptrdiff_t lanes = sizeof(Vector) / sizeof(Cell);
    if (vectorsApart || distance >= lanes) {
      Vector passed{};
      passInVectors<lanes>(cells, first, size, one, [&](std::ptrdiff_t j) {
        Vector below;
        std::memcpy(&below, from + j - distance, sizeof below);
        auto& here = *reinterpret_cast<Vector*>(cells + j);
        addVectors<Cell>(here, below, passed);
      });
      if constexpr (saturates<Cell>) return anyLane(passed) || passedOne != 0;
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

// Each pass compiled for both vector widths.
template <class Cell>
VIBCNT_WIDE_VECTORS bool harmonicPassWide(Cell* cells, std::ptrdiff_t size, std::ptrdiff_t quantum) {
  return harmonicPass(cells, size, quantum);
}
template <class Cell>
bool harmonicPassBaseline(Cell* cells, std::ptrdiff_t size, std::ptrdiff_t quantum) {
  return harmonicPass(cells, size, quantum);
}
template <class Cell>
VIBCNT_WIDE_VECTORS bool levelPassWide(Cell* cells, const Cell* before, std::ptrdiff_t size, std::ptrdiff_t level) {
  return levelPass(cells, before, size, level);
}
template <class Cell>
bool levelPassBaseline(Cell* cells, const Cell* before, std::ptrdiff_t size, std::ptrdiff_t level) {
  return levelPass(cells, before, size, level);
}

}  // namespace

template <class Cell>
CountKernels<Cell> countKernels(VectorWidth width) {
  return {forWidth(width, harmonicPassWide<Cell>, harmonicPassBaseline<Cell>),
          forWidth(width, levelPassWide<Cell>, levelPassBaseline<Cell>), scalePass<Cell>};
}

template CountKernels<std::uint32_t> countKernels(VectorWidth);
template CountKernels<std::uint64_t> countKernels(VectorWidth);
template CountKernels<Count> countKernels(VectorWidth);
template CountKernels<double> countKernels(VectorWidth);

}  // namespace vibcnt::detail
