#include "kernel/cell_passes.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "kernel/cell_vector.h"

namespace vibcnt::kernel {
namespace {

template <class Cell>
constexpr bool saturates = !std::is_floating_point_v<Cell>;

template <class Cell>
constexpr Cell largestOf = ~Cell{0};

using Lanes64 = VectorOf<std::uint64_t>;
using Half32 = std::uint32_t __attribute__((vector_size(16), may_alias));

// Four 128-bit cells: their low halves and their high halves.
struct SplitVector {
  Lanes64 low;
  Lanes64 high;
};

// What a vector of To's cells is, and how many it holds.
template <class To>
struct VectorFor {
  using type = VectorOf<To>;
  static constexpr std::ptrdiff_t lanes = lanesOf<To>;
};
template <>
struct VectorFor<Cell128> {
  using type = SplitVector;
  static constexpr std::ptrdiff_t lanes = 4;
};

// The first array of To's cells, whose alignment the vectors keep.
inline const void* storeAddress(const std::uint32_t* cells, std::ptrdiff_t j) { return cells + j; }
inline const void* storeAddress(const std::uint64_t* cells, std::ptrdiff_t j) { return cells + j; }
inline const void* storeAddress(const double* cells, std::ptrdiff_t j) { return cells + j; }
inline const void* storeAddress(SplitCells cells, std::ptrdiff_t j) { return cells.low + j; }

// Whether two arrays are the same one, so that a pass reads what it writes.
template <class A, class B>
bool sameArray(A a, B b) {
  if constexpr (std::is_same_v<A, B>) {
    return storeAddress(a, 0) == storeAddress(b, 0);
  } else {
    return false;
  }
}

// One cell, as To holds it.
template <class To>
[[gnu::always_inline]] inline To cellAt(const std::uint32_t* cells, std::ptrdiff_t j) {
  return static_cast<To>(cells[j]);
}
template <class To>
[[gnu::always_inline]] inline To cellAt(const std::uint64_t* cells, std::ptrdiff_t j) {
  return static_cast<To>(cells[j]);
}
template <class To>
[[gnu::always_inline]] inline To cellAt(const double* cells, std::ptrdiff_t j) {
  return static_cast<To>(cells[j]);
}
template <class To>
[[gnu::always_inline]] inline To cellAt(SplitCells cells, std::ptrdiff_t j) {
  // A 128-bit whole number to a double is rounded once, to nearest.
  return static_cast<To>(Cell128{cells.high[j]} << 64 | cells.low[j]);
}

template <class Cell>
[[gnu::always_inline]] inline void setCell(Cell* cells, std::ptrdiff_t j, Cell value) {
  cells[j] = value;
}
[[gnu::always_inline]] inline void setCell(SplitCells cells, std::ptrdiff_t j, Cell128 value) {
  // The halves' arrays are the caller's: a copy of their pointers writes them.
  cells.low[j] = static_cast<std::uint64_t>(value);
  // cppcheck-suppress unreadVariable
  cells.high[j] = static_cast<std::uint64_t>(value >> 64);
}

// The vector of To's cells from j, read from cells of type From.
template <class To, class From>
[[gnu::always_inline]] inline void loadVector(typename VectorFor<To>::type& vector, CellArray<From> from,
                                              std::ptrdiff_t j) {
  if constexpr (std::is_same_v<To, From> && !std::is_same_v<To, Cell128>) {
    loadCells(vector, from + j);
  } else if constexpr (std::is_same_v<To, Cell128>) {
    if constexpr (std::is_same_v<From, Cell128>) {
      loadCells(vector.low, from.low + j);
      loadCells(vector.high, from.high + j);
    } else if constexpr (std::is_same_v<From, std::uint64_t>) {
      loadCells(vector.low, from + j);
      vector.high = Lanes64{};
    } else {
      Half32 half;
      std::memcpy(&half, from + j, sizeof half);
      vector.low = __builtin_convertvector(half, Lanes64);
      vector.high = Lanes64{};
    }
  } else if constexpr (std::is_same_v<From, std::uint32_t>) {
    Half32 half;
    std::memcpy(&half, from + j, sizeof half);
    vector = __builtin_convertvector(half, typename VectorFor<To>::type);
  } else if constexpr (std::is_same_v<From, std::uint64_t>) {
    Lanes64 wide;
    loadCells(wide, from + j);
    vector = __builtin_convertvector(wide, typename VectorFor<To>::type);
  } else {
    // 128-bit cells into doubles, each rounded once: only the cells of
    // one pass's distance at the edge of the doubles come this way.
    for (std::ptrdiff_t lane = 0; lane < 4; ++lane) vector[lane] = cellAt<double>(from, j + lane);
  }
}

template <class To>
[[gnu::always_inline]] inline void loadOwn(typename VectorFor<To>::type& vector, CellArray<To> cells,
                                           std::ptrdiff_t j) {
  loadVector<To, To>(vector, cells, j);
}

template <class To>
[[gnu::always_inline]] inline void storeVector(CellArray<To> cells, std::ptrdiff_t j,
                                               const typename VectorFor<To>::type& vector) {
  if constexpr (std::is_same_v<To, Cell128>) {
    *reinterpret_cast<Lanes64*>(cells.low + j) = vector.low;
    // The high halves' array lies as the low one does in a count, but need not.
    std::memcpy(cells.high + j, &vector.high, sizeof vector.high);
  } else {
    *reinterpret_cast<typename VectorFor<To>::type*>(cells + j) = vector;
  }
}

// Adds to `lanes` the lanes where a comparison holds, all ones each.
// (Taken through a reference: a 32-byte vector returned by value would
// change the calling convention between the two widths' copies.)
template <class Vector, class Comparison>
[[gnu::always_inline]] inline void addLanesWhere(Vector& lanes, const Comparison& comparison) {
  Vector mask;
  std::memcpy(&mask, &comparison, sizeof mask);
  lanes |= mask;
}

// here += below, with the lanes that stop set in `stops`: a 64- or 32-bit
// sum that wraps, a 128-bit one that would reach 2^128 - 1, the value that
// stands for more.
template <class To>
[[gnu::always_inline]] inline void addVector(typename VectorFor<To>::type& here,
                                             const typename VectorFor<To>::type& below,
                                             typename VectorFor<To>::type& stops) {
  if constexpr (std::is_same_v<To, Cell128>) {
    const Lanes64 low = here.low + below.low;
    Lanes64 carry{};  // all ones where the low halves carry
    addLanesWhere(carry, low < here.low);
    const Lanes64 halves = here.high + below.high;
    const Lanes64 high = halves - carry;
    Lanes64 allOnes{};
    addLanesWhere(allOnes, (high == ~Lanes64{}) & (low == ~Lanes64{}));
    addLanesWhere(stops.low, halves < here.high);
    addLanesWhere(stops.low, high < halves);
    stops.low |= allOnes;
    here.low = low;
    here.high = high;
  } else if constexpr (saturates<To>) {
    const typename VectorFor<To>::type before = here;
    here += below;
    addLanesWhere(stops, here < before);
  } else {
    here += below;
  }
}

// Whether any lane of `stops` is set, from its four 64-bit words: a
// test once a group of vectors, which byte by byte would cost as much as
// the group's adds.
template <class Vector>
[[gnu::always_inline]] inline bool anyStop(const Vector& stops) {
  std::uint64_t words[4];
  if constexpr (std::is_same_v<Vector, SplitVector>) {
    std::memcpy(words, &stops.low, sizeof words);
  } else {
    std::memcpy(words, &stops, sizeof words);
  }
  return ((words[0] | words[1]) | (words[2] | words[3])) != 0;
}

// One cell of a pass: false where it would reach To's largest value, the
// cell then left as it was.
template <class To, class From, bool weighted>
[[gnu::always_inline]] inline bool passOne(CellArray<To> cells, CellArray<From> from, std::ptrdiff_t j,
                                           std::ptrdiff_t distance, To weight, To most) {
  const To here = cellAt<To>(cells, j);
  To below = cellAt<To>(from, j - distance);
  if constexpr (saturates<To>) {
    if constexpr (weighted) {
      if (below > most) return false;
      below *= weight;
    }
    if (std::is_same_v<To, Cell128> ? here >= static_cast<To>(~below) : below > static_cast<To>(~here)) return false;
  } else if constexpr (weighted) {
    below *= weight;
  }
  setCell(cells, j, static_cast<To>(here + below));
  return true;
}

// The most states a cell may hold for `weight` times it to stay within the
// width (below 2^128 - 1 for 128-bit cells): a weight of the largest value
// itself stands for more.
template <class To>
To mostUnder(To weight) {
  if constexpr (saturates<To>) {
    if (weight == largestOf<To>) return To{0};
    constexpr To largest = largestOf<To>;
    return static_cast<To>((std::is_same_v<To, Cell128> ? largest - 1 : largest) / weight);
  }
  return To{0};
}

template <class To, class From, bool weighted>
[[gnu::always_inline]] inline std::ptrdiff_t pass(CellArray<To> cells, CellArray<From> from, std::ptrdiff_t first,
                                                  std::ptrdiff_t end, std::ptrdiff_t distance, To weight) {
  using Vector = typename VectorFor<To>::type;
  constexpr std::ptrdiff_t lanes = VectorFor<To>::lanes;
  constexpr bool vectorWeights = !weighted || !std::is_same_v<To, Cell128>;
  const To most = mostUnder(weight);
  std::ptrdiff_t j = first;
  const auto one = [&](std::ptrdiff_t k) {
    return passOne<To, From, weighted>(cells, from, k, distance, weight, most);
  };
  const bool apart = !sameArray(cells, from);
  if constexpr (vectorWeights) {
    if (apart || distance >= lanes) {
      // A vector's stores stay within one cache line: stores that split a
      // line make a pass over arrays larger than the caches measurably slower.
      constexpr std::uintptr_t vectorBytes = 32;
      const auto address = reinterpret_cast<std::uintptr_t>(storeAddress(cells, j));
      const auto ahead = static_cast<std::ptrdiff_t>((vectorBytes - address % vectorBytes) % vectorBytes /
                                                     (std::is_same_v<To, Cell128> ? 8 : sizeof(To)));
      for (const std::ptrdiff_t aligned = std::min(end, j + ahead); j < aligned; ++j) {
        if (!one(j)) return j;
      }
      // A vector whose sums would stop is not stored: its cells go one at a
      // time, to the one where the count widens.
      Vector weights{};
      Vector mosts{};
      if constexpr (weighted) {
        weights += weight;
        mosts += most;
      }
      const auto compute = [&](Vector& here, Vector& stops, std::ptrdiff_t k) {
        Vector below;
        loadVector<To, From>(below, from, k - distance);
        if constexpr (weighted) {
          if constexpr (saturates<To>) addLanesWhere(stops, below > mosts);
          below *= weights;
        }
        loadOwn<To>(here, cells, k);
        addVector<To>(here, below, stops);
      };
      const auto redo = [&](std::ptrdiff_t k, std::ptrdiff_t count) {
        for (const std::ptrdiff_t stop = k + count; k < stop; ++k) {
          if (!one(k)) return k;
        }
        return k;  // not reached: a lane said it stops
      };
      // Four vectors at a time where none reads what another of them writes.
      if (apart || distance >= 4 * lanes) {
        for (; j + 4 * lanes <= end; j += 4 * lanes) {
          Vector here0, here1, here2, here3;
          Vector stops{};
          compute(here0, stops, j);
          compute(here1, stops, j + lanes);
          compute(here2, stops, j + 2 * lanes);
          compute(here3, stops, j + 3 * lanes);
          if constexpr (saturates<To>) {
            if (anyStop(stops)) return redo(j, 4 * lanes);
          }
          storeVector<To>(cells, j, here0);
          storeVector<To>(cells, j + lanes, here1);
          storeVector<To>(cells, j + 2 * lanes, here2);
          storeVector<To>(cells, j + 3 * lanes, here3);
        }
      }
      for (; j + lanes <= end; j += lanes) {
        Vector here;
        Vector stops{};
        compute(here, stops, j);
        if constexpr (saturates<To>) {
          if (anyStop(stops)) return redo(j, lanes);
        }
        storeVector<To>(cells, j, here);
      }
    }
  }
  for (; j < end; ++j) {
    if (!one(j)) return j;
  }
  return end;
}

template <class To, class From>
std::ptrdiff_t addPass(CellArray<To> cells, CellArray<From> from, std::ptrdiff_t first, std::ptrdiff_t end,
                       std::ptrdiff_t distance) {
  return pass<To, From, false>(cells, from, first, end, distance, To{1});
}

template <class To, class From>
std::ptrdiff_t weightedPass(CellArray<To> cells, CellArray<From> from, std::ptrdiff_t first, std::ptrdiff_t end,
                            std::ptrdiff_t distance, To weight) {
  return pass<To, From, true>(cells, from, first, end, distance, weight);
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

template <class To, class From>
WideningPass<To, From> wideningPass(VectorWidth width) {
  return {forWidth<addPass<To, From>>(width), forWidth<weightedPass<To, From>>(width)};
}

template WideningPass<std::uint32_t, std::uint32_t> wideningPass(VectorWidth);
template WideningPass<std::uint64_t, std::uint32_t> wideningPass(VectorWidth);
template WideningPass<std::uint64_t, std::uint64_t> wideningPass(VectorWidth);
template WideningPass<Cell128, std::uint32_t> wideningPass(VectorWidth);
template WideningPass<Cell128, std::uint64_t> wideningPass(VectorWidth);
template WideningPass<Cell128, Cell128> wideningPass(VectorWidth);
template WideningPass<double, std::uint32_t> wideningPass(VectorWidth);
template WideningPass<double, std::uint64_t> wideningPass(VectorWidth);
template WideningPass<double, Cell128> wideningPass(VectorWidth);
template WideningPass<double, double> wideningPass(VectorWidth);

template <class Cell>
std::ptrdiff_t scaleCells(CellArray<Cell> cells, std::ptrdiff_t first, std::ptrdiff_t end, std::uint64_t factor) {
  for (std::ptrdiff_t j = first; j < end; ++j) {
    const Cell here = cellAt<Cell>(cells, j);
    if constexpr (saturates<Cell>) {
      Cell128 product{};
      if (__builtin_mul_overflow(Cell128{here}, Cell128{factor}, &product) ||
          (std::is_same_v<Cell, Cell128> ? product >= largestOf<Cell> : product > largestOf<Cell>)) {
        return j;
      }
      setCell(cells, j, static_cast<Cell>(product));
    } else {
      setCell(cells, j, here * static_cast<Cell>(factor));
    }
  }
  return end;
}

template std::ptrdiff_t scaleCells<std::uint32_t>(CellArray<std::uint32_t>, std::ptrdiff_t, std::ptrdiff_t,
                                                  std::uint64_t);
template std::ptrdiff_t scaleCells<std::uint64_t>(CellArray<std::uint64_t>, std::ptrdiff_t, std::ptrdiff_t,
                                                  std::uint64_t);
template std::ptrdiff_t scaleCells<Cell128>(CellArray<Cell128>, std::ptrdiff_t, std::ptrdiff_t, std::uint64_t);
template std::ptrdiff_t scaleCells<double>(CellArray<double>, std::ptrdiff_t, std::ptrdiff_t, std::uint64_t);

SaturationCheck saturationCheckFor(VectorWidth width) { return forWidth<anySaturated>(width); }

CellTotal cellTotalFor(VectorWidth width) { return forWidth<cellTotal>(width); }

}  // namespace vibcnt::kernel
