#include "library/count/growing_cells.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vibcnt::detail {
namespace {

constexpr Count largestCount = ~Count{0};

// The sums a block of whole-number cells holds: 64 cells of 32 bits in 64
// bits, of 64 bits in 128; wider ones cell by cell, saturating.
template <class At>
Count blockTotal(std::size_t begin, std::size_t end, At at) {
  using Cell = decltype(at(begin));
  if constexpr (sizeof(Cell) == 4) {
    std::uint64_t total = 0;
    for (std::size_t j = begin; j < end; ++j) total += at(j);
    return total;
  } else if constexpr (sizeof(Cell) == 8) {
    Count total = 0;
    for (std::size_t j = begin; j < end; ++j) total += at(j);
    return total;
  } else {
    Count total = 0;
    for (std::size_t j = begin; j < end; ++j) total = total > largestCount - at(j) ? largestCount : total + at(j);
    return total;
  }
}

}  // namespace

// The bytes of address space a cell of a count takes while its widest
// cells are of `width`.
Count bytesPerCell(Width width) {
  switch (width) {
    case bits32: return 4;
    case bits64: return 8;
    case bits128: return 16;
    case rough: return 24;  // and the running sum in doubles
  }
  return 24;
}

void GrowingCells::widen(Width width, std::size_t at) {
  const std::size_t end = from(width + 1);
  switch (width) {
    case bits32: {
      take(bits64);
      // From the top down: a cell's low half lies over the 32 bits of
      // cells 2j and 2j + 1, which are read before it is written.
      unsigned char* bytes = reinterpret_cast<unsigned char*>(count_.words.data());
      for (std::size_t j = end; j-- > at;) {
        std::uint32_t narrow;
        std::memcpy(&narrow, bytes + 4 * j, sizeof narrow);
        const std::uint64_t wide = narrow;
        std::memcpy(bytes + 8 * j, &wide, sizeof wide);
      }
      count_.from64 = at;
      break;
    }
    case bits64:
      take(bits128);
      std::fill(count_.highCells() + at, count_.highCells() + end, std::uint64_t{0});
      count_.from128 = at;
      break;
    case bits128: {
      take(rough);
      unsigned char* bytes = reinterpret_cast<unsigned char*>(count_.upper.data());
      for (std::size_t j = at; j < end; ++j) {
        const auto value = static_cast<double>(count_.wideAt(j));
        std::memcpy(bytes + 8 * j, &value, sizeof value);
      }
      count_.exactStatesCells = at;
      break;
    }
    case rough: return;
  }
}

void GrowingCells::copyInto(GrowingCells& copy) const {
  copy.take(widest());
  copy.count_.from64 = count_.from64;
  copy.count_.from128 = count_.from128;
  copy.count_.exactStatesCells = count_.exactStatesCells;
  // Each array is copied over the cells that use it.
  const std::size_t narrowBytes = 4 * count_.from64;
  const std::size_t wordBytes = count_.from64 < size_ ? 8 * size_ : narrowBytes;
  std::memcpy(copy.count_.words.data(), count_.words.data(), wordBytes);
  if (count_.from128 < size_) {
    std::memcpy(copy.count_.upper.data() + count_.from128, count_.upper.data() + count_.from128,
                8 * (size_ - count_.from128));
  }
}

void GrowingCells::checkPlan(Width width) const {
  const Count blockSumBytes = Count{16} * 64 / sumBlock;
  const Count bytes = bytesPerCell(width) * 64;
  budget_->check(countsHeld_ * (bytes + blockSumBytes) + (withCopy_ ? bytes : 0));
}

void GrowingCells::take(Width width) {
  if (width >= bits64 && count_.words.size() < 2 * size_) {
    // Both arrays at once for a moment where the words cannot grow in
    // place: the plan's next width and the 32-bit words. Checked either
    // way, so that a count is refused or not whatever room it was granted.
    budget_->check(Count{countsHeld_} * 64 * (bytesPerCell(bits64) + bytesPerCell(bits32)) +
                   (withCopy_ ? 64 * bytesPerCell(bits64) : 0));
    checkPlan(width);
    if (!count_.words.growInPlace(2 * size_)) {
      CellBuffer<std::uint32_t> grown(2 * size_);
      std::copy(count_.words.data(), count_.words.data() + std::min(count_.words.size(), count_.from64), grown.data());
      count_.words = std::move(grown);
    }
  }
  if (width >= bits128 && count_.upper.size() < size_) {
    checkPlan(width);
    count_.upper = CellBuffer<std::uint64_t>(size_);
  }
  if (width == rough) checkPlan(rough);
}

CellCount GrowingCells::finish() && {
  CellCount count = std::move(count_);
  // The sums at the start of every block, to the first cell whose sum
  // would reach 2^128 - 1.
  const std::size_t exactTo = count.exactStatesCells;
  count.blockSums.assign(size_ / sumBlock + 1, largestCount);
  count.exactCells = exactTo;
  Count sum = 0;
  bool passed = false;
  count.forEachRun(exactTo, [&](std::size_t begin, std::size_t end, auto at) {
    for (std::size_t start = begin; start < end && !passed;) {
      if (start % sumBlock == 0) count.blockSums[start / sumBlock] = sum;
      const std::size_t stop = std::min(end, (start / sumBlock + 1) * sumBlock);
      const Count block = blockTotal(start, stop, at);
      if (sum >= largestCount - block) {
        for (std::size_t j = start; j < stop; ++j) {
          const Count here = at(j);
          if (sum >= largestCount - here) {
            count.exactCells = j;
            break;
          }
          sum += here;
        }
        passed = true;
        break;
      }
      sum += block;
      start = stop;
    }
  });
  if (count.exactCells < size_) {
    // Past the sums' exact range a running sum in doubles, from the exact
    // sum below it rounded once.
    count.roughSums.assign(size_, 0.0);
    double rough = static_cast<double>(sum);
    for (std::size_t j = count.exactCells; j < size_; ++j) {
      rough += j < exactTo ? static_cast<double>(count.exactStatesAt(j)) : count.roughStatesAt(j);
      count.roughSums[j] = rough;
    }
  }
  return count;
}

}  // namespace vibcnt::detail
