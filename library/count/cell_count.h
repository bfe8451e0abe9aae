#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/count/cell_buffer.h"
#include "vibcnt/count.h"

// One count of a molecule as it is held: each cell in the narrowest whole
// number that held it, the sums per block of cells, and doubles past
// 2^128 - 2.
namespace vibcnt::detail {

// Sums are kept for every block of cells and added up within a block when
// asked: a 128-bit sum per cell would take four times the memory of the
// counts themselves.
inline constexpr std::size_t sumBlock = 64;

// One count of the molecule. Each cell's states are in the narrowest width
// that held them, and the widths grow with the cell: 32 bits below from64,
// 64 from there below from128, 128 from there below exactStatesCells, and
// doubles from there on. The widths share two arrays: `words` holds cell
// j's 32 bits at its word j and a wider cell's low half at its words 2j and
// 2j + 1 (bytes 4j and 8j: the cells below an edge and those above it never
// meet); `upper` holds a 128-bit cell's high half, or a double's bits. A
// count that never passes 32 bits has words for its cells alone. The sums
// at the start of every block, and past their exact range a running sum in
// doubles.
struct CellCount {
  CellBuffer<std::uint32_t> words;
  CellBuffer<std::uint64_t> upper;
  std::size_t from64 = 0;
  std::size_t from128 = 0;
  std::vector<Count> blockSums;      // blockSums[k]: cells 0 ... sumBlock * k - 1, saturated
  std::size_t exactCells = 0;        // the sums are exact below this cell
  std::size_t exactStatesCells = 0;  // the states, below this one: at exactCells or beyond
  std::vector<double> roughSums;     // from exactCells on

  // The arrays of each width, as the passes take them. (Read and written
  // through memcpy here, where one function may see one byte in two
  // widths.)
  std::uint32_t* narrowCells() { return words.data(); }
  std::uint64_t* lowCells() { return reinterpret_cast<std::uint64_t*>(words.data()); }
  std::uint64_t* highCells() { return upper.data(); }
  // The doubles' cells are never those of a high half: the bytes are one
  // type's or the other's, by the cell's width.
  // cppcheck-suppress invalidPointerCast
  double* roughCells() { return reinterpret_cast<double*>(upper.data()); }

  std::uint64_t lowAt(std::size_t j) const { return wordsAt<std::uint64_t>(words.data(), j); }
  std::uint64_t highAt(std::size_t j) const { return upper[j]; }
  Count wideAt(std::size_t j) const { return Count{highAt(j)} << 64 | lowAt(j); }

  // requires j >= exactStatesCells
  double roughStatesAt(std::size_t j) const { return wordsAt<double>(upper.data(), j); }
  void setRoughStates(std::size_t j, double states) {
    std::memcpy(reinterpret_cast<unsigned char*>(upper.data()) + j * sizeof states, &states, sizeof states);
  }

  // requires j < exactStatesCells
  Count exactStatesAt(std::size_t j) const {
    if (j < from64) return words[j];
    if (j < from128) return lowAt(j);
    return wideAt(j);
  }

  // requires j < exactCells
  Count exactSumAt(std::size_t j) const {
    Count sum = blockSums[j / sumBlock];
    for (std::size_t i = j / sumBlock * sumBlock; i <= j; ++i) sum += exactStatesAt(i);
    return sum;
  }

  // visit(begin, end, at) for each run of cells of one width below `to`,
  // at(j) a cell's states in that width's own type.
  template <class Visit>
  void forEachRun(std::size_t to, Visit visit) const {
    const std::size_t to64 = std::min(to, from64);
    const std::size_t to128 = std::min(to, std::max(from128, to64));
    visit(std::size_t{0}, to64, [&](std::size_t j) { return words[j]; });
    visit(to64, to128, [&](std::size_t j) { return lowAt(j); });
    visit(to128, to, [&](std::size_t j) { return wideAt(j); });
  }

  template <class Value, class Word>
  static Value wordsAt(const Word* array, std::size_t j) {
    Value value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(array) + j * sizeof value, sizeof value);
    return value;
  }
};

}  // namespace vibcnt::detail
