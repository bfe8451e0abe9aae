#include "kernel/stopping_pass.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "kernel/cell_pass.h"

namespace vibcnt::kernel {
namespace {

// A pass's stops as it meets them: at a saturated cell it returns false (the
// pass ends there), at any other it hands the value on and returns true.
class StopHandler {
 public:
  StopHandler(const std::uint16_t* cells, PassStops stops) : cells_(cells), stops_(stops) {}
  bool operator()(std::int32_t cell) {
    constexpr std::uint16_t saturated = 0xFFFF;
    const std::uint16_t value = cells_[cell];
    if (value == saturated) return false;
    stops_.sink.handOn(stops_.sink.context, cell, static_cast<double>(value));
    ++handedOn_;
    return true;
  }
  PassEnd end(bool reachedTop) const { return {reachedTop, handedOn_}; }

 private:
  const std::uint16_t* cells_;
  PassStops stops_;
  std::int32_t handedOn_ = 0;
};

bool passOneByOne(std::uint16_t* cells, std::int32_t distance, std::int32_t top, std::int32_t interval,
                  StopHandler& atBin) {
  std::int32_t stop = firstStopCell(distance, interval);
  for (std::int32_t j = distance; j <= top; ++j) {
    const unsigned sum = unsigned{cells[j]} + unsigned{cells[j - distance]};
    cells[j] = static_cast<std::uint16_t>(sum > 0xFFFFU ? 0xFFFFU : sum);
    if (j == stop) {
      if (!atBin(j)) return false;
      stop += interval;
    }
  }
  return true;
}

}  // namespace

PassEnd saturatingPassOneByOne(std::uint16_t* cells, std::int32_t distance, std::int32_t top, PassStops stops) {
  StopHandler atBin(cells, stops);
  return atBin.end(passOneByOne(cells, distance, top, stops.interval, atBin));
}

PassEnd passStopsOnly(const std::uint16_t* cells, std::int32_t distance, std::int32_t top, PassStops stops) {
  StopHandler atBin(cells, stops);
  for (std::int32_t stop = firstStopCell(distance, stops.interval); stop <= top; stop += stops.interval) {
    if (!atBin(stop)) return atBin.end(false);
  }
  return atBin.end(true);
}

namespace {

#if defined(__x86_64__)

// The pass `lanes` cells at a time: whole vectors on aligned storage, and
// where the start or the top cuts a vector, an update of only the lanes on
// its side. addVector(at) updates the vector at an aligned cell;
// updateLanes(at, first, end) lanes [first, end) of the vector at any cell,
// keeping the others. A stop inside an aligned vector takes
// splitAtStop(at, count, stop): the vector's sums are made once, its first
// `count` lanes stored, up to and with the stop's cell, then stop() is called
// and the rest stored only if it returns true. Each vector reads only cells
// before it, final for the pass, since the distance is at least a vector;
// the sums of a vector's later lanes stay valid across the stop, which
// changes no cell.
// requires distance >= lanes, top + 1 - distance >= lanes, interval >= lanes
template <std::int32_t lanes, std::size_t alignment, class AddVector, class UpdateLanes, class SplitAtStop>
[[gnu::always_inline]] inline bool vectorPass(const std::uint16_t* cells, std::int32_t distance, std::int32_t top,
                                              std::int32_t interval, StopHandler& atBin, AddVector addVector,
                                              UpdateLanes updateLanes, SplitAtStop splitAtStop) {
  const std::int32_t end = top + 1;
  // Cells [from, to) of one vector's width or less, by a vector that starts
  // at `from` or, near the top, ends with the array, so it never reads or
  // writes past it and never below cell 0 (end - lanes >= distance).
  const auto updateBins = [&](std::int32_t from, std::int32_t to) {
    const std::int32_t at = from + lanes <= end ? from : end - lanes;
    updateLanes(at, from - at, to - at);
  };
  constexpr std::int32_t cellsPerAlignment = static_cast<std::int32_t>(alignment / sizeof(std::uint16_t));
  const auto misalignment =
      static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(cells) % alignment / sizeof(std::uint16_t));
  std::int32_t j = distance;
  // Up to the first aligned cell; from there on every vector is aligned.
  const std::int32_t aligned = j + (cellsPerAlignment - (j + misalignment) % cellsPerAlignment) % cellsPerAlignment;
  std::int32_t stop = firstStopCell(distance, interval);
  const auto atStop = [&atBin, &stop] { return atBin(stop); };
  if (aligned > j) {
    const std::int32_t headEnd = std::min({aligned, stop + 1, end});
    updateBins(j, headEnd);
    j = headEnd;
    if (j == stop + 1) {
      if (!atStop()) return false;
      stop += interval;
      if (j < aligned) {
        updateBins(j, aligned);
        j = aligned;
      }
    }
  }
  for (;; stop += interval) {
    const std::int32_t segmentEnd = std::min(stop + 1, end);
    j = wholeVectors<lanes>(j, segmentEnd, addVector);
    if (stop >= end) {
      if (j < end) updateBins(j, end);
      return true;
    }
    if (j == segmentEnd) {
      // The stop's cell ends a vector.
      if (!atStop()) return false;
    } else if (j + lanes <= end) {
      if (!splitAtStop(j, segmentEnd - j, atStop)) return false;
      j += lanes;
    } else {
      // The top cuts the stop's vector as well.
      updateBins(j, segmentEnd);
      if (!atStop()) return false;
      if (segmentEnd < end) updateBins(segmentEnd, end);
      return true;
    }
    if (j == end) return true;
  }
}

// Bytes 0xFF then 0x00: 32 bytes from (32 - 2k) mark the first k 16-bit lanes.
alignas(64) constexpr std::uint8_t laneMarks[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Where a vector's mask of its first `count` lanes starts.
const std::uint8_t* firstLanes(std::int32_t count) { return &laneMarks[32 - std::ptrdiff_t{2} * count]; }

// The pass with 256-bit vectors. The lambdas carry the processor's target
// but may not be forced inline (the pass template around them has none);
// flattening the pass inlines all of it here.
[[gnu::flatten]] VIBCNT_WIDE_VECTORS PassEnd saturatingPassAvx2(std::uint16_t* cells, std::int32_t distance,
                                                                std::int32_t top, PassStops stops) {
  constexpr std::int32_t lanes = 16;
  StopHandler atBin(cells, stops);
  if (distance < lanes || top + 1 - distance < lanes || stops.interval < lanes) {
    return atBin.end(passOneByOne(cells, distance, top, stops.interval, atBin));
  }
  const auto addVector = [cells, distance](std::int32_t at) VIBCNT_WIDE_VECTORS {
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + at - distance));
    auto* here = reinterpret_cast<__m256i*>(cells + at);
    _mm256_store_si256(here, _mm256_adds_epu16(_mm256_load_si256(here), below));
  };
  const auto updateLanes = [cells, distance](std::int32_t at, std::int32_t first,
                                             std::int32_t end) VIBCNT_WIDE_VECTORS {
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + at - distance));
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + at));
    const __m256i updated = _mm256_andnot_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(firstLanes(first))),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(firstLanes(end))));
    const __m256i sum = _mm256_adds_epu16(here, below);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + at), _mm256_blendv_epi8(here, sum, updated));
  };
  const auto splitAtStop = [cells, distance](std::int32_t at, std::int32_t count, auto stop) VIBCNT_WIDE_VECTORS {
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + at - distance));
    auto* here = reinterpret_cast<__m256i*>(cells + at);
    const __m256i old = _mm256_load_si256(here);
    const __m256i sum = _mm256_adds_epu16(old, below);
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(firstLanes(count)));
    _mm256_store_si256(here, _mm256_blendv_epi8(old, sum, first));
    if (!stop()) return false;
    _mm256_store_si256(here, sum);
    return true;
  };
  return atBin.end(
      vectorPass<lanes, 32>(cells, distance, top, stops.interval, atBin, addVector, updateLanes, splitAtStop));
}

// The same with 128-bit vectors, which every x86-64 processor has.
[[gnu::flatten]] PassEnd saturatingPassSse2(std::uint16_t* cells, std::int32_t distance, std::int32_t top,
                                            PassStops stops) {
  constexpr std::int32_t lanes = 8;
  StopHandler atBin(cells, stops);
  if (distance < lanes || top + 1 - distance < lanes || stops.interval < lanes) {
    return atBin.end(passOneByOne(cells, distance, top, stops.interval, atBin));
  }
  const auto addVector = [cells, distance](std::int32_t at) {
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at - distance));
    auto* here = reinterpret_cast<__m128i*>(cells + at);
    _mm_store_si128(here, _mm_adds_epu16(_mm_load_si128(here), below));
  };
  const auto updateLanes = [cells, distance](std::int32_t at, std::int32_t first, std::int32_t end) {
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at - distance));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
    const __m128i updated = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(firstLanes(first))),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(firstLanes(end))));
    const __m128i sum = _mm_adds_epu16(here, below);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at),
                     _mm_or_si128(_mm_and_si128(updated, sum), _mm_andnot_si128(updated, here)));
  };
  const auto splitAtStop = [cells, distance](std::int32_t at, std::int32_t count, auto stop) {
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at - distance));
    auto* here = reinterpret_cast<__m128i*>(cells + at);
    const __m128i old = _mm_load_si128(here);
    const __m128i sum = _mm_adds_epu16(old, below);
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(firstLanes(count)));
    _mm_store_si128(here, _mm_or_si128(_mm_and_si128(first, sum), _mm_andnot_si128(first, old)));
    if (!stop()) return false;
    _mm_store_si128(here, sum);
    return true;
  };
  return atBin.end(
      vectorPass<lanes, 16>(cells, distance, top, stops.interval, atBin, addVector, updateLanes, splitAtStop));
}

#endif

}  // namespace

SaturatingPass saturatingPassFor(VectorWidth width) {
#if defined(__x86_64__)
  return forWidth<SaturatingPass>(width, saturatingPassAvx2, saturatingPassSse2);
#else
  (void)width;
  return saturatingPassOneByOne;
#endif
}

}  // namespace vibcnt::kernel
