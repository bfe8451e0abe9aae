#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The one vector type of the counts: 32 bytes of cells, read and written
// over the arrays of cells they stand for. On a processor without 256-bit
// vectors the compiler splits each operation in two.
namespace vibcnt::kernel {

template <class Cell>
struct CellVector;
template <>
struct CellVector<std::uint16_t> {
  using type = std::uint16_t __attribute__((vector_size(32), may_alias));
};
template <>
struct CellVector<std::uint32_t> {
  using type = std::uint32_t __attribute__((vector_size(32), may_alias));
};
template <>
struct CellVector<std::uint64_t> {
  using type = std::uint64_t __attribute__((vector_size(32), may_alias));
};
template <>
struct CellVector<double> {
  using type = double __attribute__((vector_size(32), may_alias));
};

template <class Cell>
using VectorOf = typename CellVector<Cell>::type;

// The cells of one vector.
template <class Cell>
constexpr std::ptrdiff_t lanesOf = sizeof(VectorOf<Cell>) / sizeof(Cell);

// The vector of cells from `cells`, at any alignment. (Returned through a
// reference: a 32-byte vector returned by value would change the calling
// convention between the two widths' copies of a kernel.)
template <class Cell>
[[gnu::always_inline]] inline void loadCells(VectorOf<Cell>& vector, const Cell* cells) {
  std::memcpy(&vector, cells, sizeof vector);
}

// Whether any byte of a vector is not zero: a lane that a comparison set.
template <class Vector>
[[gnu::always_inline]] inline bool anyLaneSet(const Vector& lanes) {
  unsigned char bytes[sizeof(Vector)];
  std::memcpy(bytes, &lanes, sizeof bytes);
  unsigned char any = 0;
  for (const unsigned char byte : bytes) any |= byte;
  return any != 0;
}

}  // namespace vibcnt::kernel
