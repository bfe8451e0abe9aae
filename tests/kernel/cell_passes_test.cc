#include "kernel/cell_passes.h"

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/vector_unit.h"

namespace vibcnt::kernel {
namespace {

// An array of cells of one type at a chosen offset from a 32-byte
// boundary, read and written as 128-bit numbers (or doubles).
template <class Cell>
class Cells {
 public:
  using Value = std::conditional_t<std::is_floating_point_v<Cell>, double, Cell128>;
  Cells(std::size_t size, std::size_t offset) : low_(size + 8), high_(size + 8), offset_(offset) {
    const auto misaligned = reinterpret_cast<std::uintptr_t>(low_.data()) % 32 / sizeof(Word);
    start_ = (4 - misaligned) % 4 + offset_;
  }
  CellArray<Cell> array() {
    if constexpr (std::is_same_v<Cell, Cell128>) {
      return {low_.data() + start_, high_.data() + start_};
    } else {
      return reinterpret_cast<Cell*>(low_.data()) + start_ * sizeof(Word) / sizeof(Cell);
    }
  }
  Value at(std::size_t j) {
    if constexpr (std::is_same_v<Cell, Cell128>) {
      return Cell128{high_[start_ + j]} << 64 | low_[start_ + j];
    } else {
      return static_cast<Value>(array()[j]);
    }
  }
  void set(std::size_t j, Value value) {
    if constexpr (std::is_same_v<Cell, Cell128>) {
      low_[start_ + j] = static_cast<std::uint64_t>(value);
      high_[start_ + j] = static_cast<std::uint64_t>(value >> 64);
    } else {
      array()[j] = static_cast<Cell>(value);
    }
  }

 private:
  // Enough words for every cell at every offset: 32-bit cells pack two.
  using Word = std::uint64_t;
  std::vector<Word> low_;
  std::vector<Word> high_;
  std::size_t offset_;
  std::size_t start_ = 0;
};

// A whole-number cell's largest value; for doubles, a top for the values.
template <class Cell>
constexpr Cell128 largestOf() {
  if constexpr (std::is_floating_point_v<Cell>) {
    return Cell128{1} << 100;
  } else {
    return Cell128{static_cast<Cell>(~Cell{0})};
  }
}

// Each pass against the one-by-one pass of its definition, in 128-bit
// numbers (or doubles, which add in the same order), reading from its own
// cells or another array, with and without weights, near the largest value
// of its cells (where it stops) and far below it, at every alignment.
template <class To, class From>
void checkAgainstOneByOne(std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<VectorWidth> widths = {VectorWidth::baseline};
  if (processorVectorWidth() == VectorWidth::wide) widths.push_back(VectorWidth::wide);
  constexpr bool whole = !std::is_floating_point_v<To>;
  constexpr bool inPlace = std::is_same_v<To, From>;
  int stopped = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    const std::size_t size = random() % 120;
    const auto distance = static_cast<std::ptrdiff_t>(1 + random() % 40);
    const bool own = inPlace && trial % 2 == 0;
    const bool weighted = trial % 3 == 0;
    const std::size_t offset = random() % 4;
    // Values near the top of To (where From can hold them) or small ones.
    const Cell128 top = std::min(largestOf<To>(), largestOf<From>());
    const auto value = [&]() -> Cell128 {
      if (trial % 4 == 1) return random() % 1000;
      const Cell128 spread = top / (2 + random() % 64);
      return whole ? spread + random() % 1000 : random() % 1000000;
    };
    const Cell128 weightValue = !weighted ? 1 : whole && trial % 9 == 0 ? largestOf<To>() : 1 + random() % 7;
    for (const VectorWidth width : widths) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << (width == VectorWidth::wide ? " wide" : " baseline"));
      Cells<To> cells(size, offset);
      Cells<From> other(size, (offset + 1) % 4);
      std::vector<typename Cells<To>::Value> expected(size);
      for (std::size_t j = 0; j < size; ++j) {
        const Cell128 v = value();
        cells.set(j, static_cast<typename Cells<To>::Value>(v));
        other.set(j, static_cast<typename Cells<From>::Value>(Cell128{v / 3}));
        expected[j] = cells.at(j);
      }
      const auto first =
          std::min(static_cast<std::ptrdiff_t>(size), distance + static_cast<std::ptrdiff_t>(random() % 8));
      // The definition: one cell at a time, stopping where a cell would
      // reach the largest value.
      std::ptrdiff_t expectedStop = static_cast<std::ptrdiff_t>(size);
      for (std::ptrdiff_t j = first; j < static_cast<std::ptrdiff_t>(size); ++j) {
        const auto below =
            own ? expected[static_cast<std::size_t>(j - distance)]
                : static_cast<typename Cells<To>::Value>(other.at(static_cast<std::size_t>(j - distance)));
        auto& here = expected[static_cast<std::size_t>(j)];
        if constexpr (whole) {
          // 32- and 64-bit cells stop where they would pass their width,
          // 128-bit ones where they would reach 2^128 - 1; a weight of the
          // largest value stands for more.
          constexpr bool widest = std::is_same_v<To, Cell128>;
          const Cell128 limit = widest ? largestOf<To>() - 1 : largestOf<To>();
          const Cell128 most = weightValue == largestOf<To>() ? 0 : limit / weightValue;
          if (below > most || here + below * weightValue > limit || here + below * weightValue < here) {
            expectedStop = j;
            break;
          }
          here += below * weightValue;
        } else {
          here += weighted ? below * static_cast<double>(weightValue) : below;
        }
      }
      const WideningPass<To, From> pass = wideningPass<To, From>(width);
      const auto end = static_cast<std::ptrdiff_t>(size);
      CellArray<From> from;
      if constexpr (inPlace) {
        from = own ? cells.array() : other.array();
      } else {
        from = other.array();
      }
      const To weight = static_cast<To>(weightValue);
      const std::ptrdiff_t stop = weighted ? pass.addWeighted(cells.array(), from, first, end, distance, weight)
                                           : pass.add(cells.array(), from, first, end, distance);
      EXPECT_EQ(stop, expectedStop);
      for (std::size_t j = 0; j < size; ++j) ASSERT_EQ(cells.at(j), expected[j]) << "cell " << j;
      stopped += stop < end ? 1 : 0;
    }
  }
  // Both ways were taken.
  if constexpr (whole) {
    EXPECT_GT(stopped, 100);
  }
}

TEST(CellPasses, EveryWideningGivesTheOneByOneValuesAndStops) {
  checkAgainstOneByOne<std::uint32_t, std::uint32_t>(1);
  checkAgainstOneByOne<std::uint64_t, std::uint32_t>(2);
  checkAgainstOneByOne<std::uint64_t, std::uint64_t>(3);
  checkAgainstOneByOne<Cell128, std::uint32_t>(4);
  checkAgainstOneByOne<Cell128, std::uint64_t>(5);
  checkAgainstOneByOne<Cell128, Cell128>(6);
  checkAgainstOneByOne<double, std::uint32_t>(7);
  checkAgainstOneByOne<double, std::uint64_t>(8);
  checkAgainstOneByOne<double, Cell128>(9);
  checkAgainstOneByOne<double, double>(10);
}

// A 32-bit sum may reach the largest value, exact there, and stops where
// it would pass it; a 128-bit one stops where it would reach 2^128 - 1,
// which stands for more. (Random values seldom meet either edge.)
TEST(CellPasses, TheEdgesOfTheWidths) {
  std::vector<VectorWidth> widths = {VectorWidth::baseline};
  if (processorVectorWidth() == VectorWidth::wide) widths.push_back(VectorWidth::wide);
  for (const VectorWidth width : widths) {
    const auto narrowPass = wideningPass<std::uint32_t, std::uint32_t>(width);
    const auto widePass = wideningPass<Cell128, Cell128>(width);
    std::vector<std::uint32_t> narrow = {4294967290U, 5, 6};
    EXPECT_EQ(narrowPass.add(narrow.data(), narrow.data(), 1, 3, 1), 2);
    EXPECT_EQ(narrow, (std::vector<std::uint32_t>{4294967290U, 4294967295U, 6}));
    std::vector<std::uint64_t> low = {~std::uint64_t{0} - 5, 5}, high = {~std::uint64_t{0}, 0};
    const SplitCells split{low.data(), high.data()};
    EXPECT_EQ(widePass.add(split, split, 1, 2, 1), 1);
    EXPECT_EQ(low[1], 5U);
    low[1] = 4;
    EXPECT_EQ(widePass.add(split, split, 1, 2, 1), 2);
    EXPECT_EQ(low[1], ~std::uint64_t{0} - 1);
    EXPECT_EQ(high[1], ~std::uint64_t{0});
  }
}

// A factor scales every cell, and stops where a product would pass the
// width (reach 2^128 - 1 in 128 bits), a factor past 32 bits too.
TEST(CellPasses, ScalingStopsWhereAProductWouldPassTheWidth) {
  std::vector<std::uint32_t> narrow = {1, 2, 1000, 3};
  EXPECT_EQ(scaleCells<std::uint32_t>(narrow.data(), 0, 4, 3), 4);
  EXPECT_EQ(narrow, (std::vector<std::uint32_t>{3, 6, 3000, 9}));
  EXPECT_EQ(scaleCells<std::uint32_t>(narrow.data(), 0, 4, std::uint64_t{1} << 31), 0);
  // A 32-bit cell may hold its largest value: it is exact there.
  std::vector<std::uint32_t> full = {858993459};
  EXPECT_EQ(scaleCells<std::uint32_t>(full.data(), 0, 1, 5), 1);
  EXPECT_EQ(full[0], 4294967295U);
  std::vector<std::uint32_t> zeros = {0, 0, 5};
  EXPECT_EQ(scaleCells<std::uint32_t>(zeros.data(), 0, 3, std::uint64_t{1} << 40), 2);
  std::vector<std::uint64_t> low = {1, std::uint64_t{1} << 62, 7}, high = {0, 1, 0};
  EXPECT_EQ(scaleCells<Cell128>({low.data(), high.data()}, 0, 3, 4), 3);
  EXPECT_EQ(high, (std::vector<std::uint64_t>{0, 5, 0}));
  EXPECT_EQ(low, (std::vector<std::uint64_t>{4, 0, 28}));
}

}  // namespace
}  // namespace vibcnt::kernel
