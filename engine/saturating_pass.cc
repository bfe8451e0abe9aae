#include "engine/saturating_pass.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vibcnt::detail {

void saturatingPassOneByOne(std::uint16_t* bins, std::int32_t from, std::int32_t to, std::int32_t binSize) {
  for (std::int32_t j = from; j < to; ++j) {
    const unsigned sum = unsigned{bins[j]} + unsigned{bins[j - binSize]};
    bins[j] = static_cast<std::uint16_t>(sum > 0xFFFFU ? 0xFFFFU : sum);
  }
}

namespace {

#if defined(__x86_64__)

// Bytes 0xFF then 0x00: 32 bytes from (32 - 2k) mark the first k 16-bit lanes.
alignas(64) constexpr std::uint8_t laneMarks[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The saturating sum of the sixteen bins from `at` in their first `count`
// lanes, or with `fromEnd` their last `count`; the other lanes are kept.
__attribute__((target("avx2"))) void updateLanesAvx2(std::uint16_t* bins, std::int32_t binSize, std::int32_t at,
                                                     std::int32_t count, bool fromEnd) {
  constexpr std::int32_t lanes = 16;
  const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bins + at - binSize));
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bins + at));
  const std::ptrdiff_t markedBytes = std::ptrdiff_t{2} * (fromEnd ? lanes - count : count);
  const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(laneMarks + 32 - markedBytes));
  const __m256i updated = fromEnd ? _mm256_xor_si256(first, _mm256_set1_epi8(-1)) : first;
  const __m256i sum = _mm256_adds_epu16(here, below);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(bins + at), _mm256_blendv_epi8(here, sum, updated));
}

// The same, sixteen bins at a time with the processor's saturating add, for
// a bin size of 16 and more (a vector reads only bins before it, final for
// the pass). The middle stores are aligned to 32 bytes; the first and the
// last vector of the segment overlap them and take from their sums only the
// lanes that no other vector updates.
__attribute__((target("avx2"))) void saturatingPassAvx2(std::uint16_t* bins, std::int32_t from, std::int32_t to,
                                                        std::int32_t binSize) {
  constexpr std::int32_t lanes = 16;
  if (binSize < lanes || to - from < lanes) {
    saturatingPassOneByOne(bins, from, to, binSize);
    return;
  }
  std::int32_t j = from;
  const auto misalignment = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(bins + from) % 32 / 2);
  if (misalignment != 0) {
    updateLanesAvx2(bins, binSize, from, lanes - misalignment, false);
    j = from + lanes - misalignment;
  }
  // Four vectors a step while they last, so the loop's own count and test
  // are a small share of the work.
  const auto addVector = [ bins, binSize ](std::int32_t at) __attribute__((always_inline, target("avx2"))) {
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bins + at - binSize));
    auto* here = reinterpret_cast<__m256i*>(bins + at);
    _mm256_store_si256(here, _mm256_adds_epu16(_mm256_load_si256(here), below));
  };
  for (; j + 4 * lanes <= to; j += 4 * lanes) {
    addVector(j);
    addVector(j + lanes);
    addVector(j + 2 * lanes);
    addVector(j + 3 * lanes);
  }
  for (; j + lanes <= to; j += lanes) addVector(j);
  if (j < to) updateLanesAvx2(bins, binSize, to - lanes, to - j, true);
}

// The same with 128-bit vectors, which every x86-64 processor has.
void saturatingPassSse2(std::uint16_t* bins, std::int32_t from, std::int32_t to, std::int32_t binSize) {
  constexpr std::int32_t lanes = 8;
  if (binSize < lanes) {
    saturatingPassOneByOne(bins, from, to, binSize);
    return;
  }
  std::int32_t j = from;
  for (; j + lanes <= to; j += lanes) {
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bins + j - binSize));
    auto* here = reinterpret_cast<__m128i*>(bins + j);
    _mm_storeu_si128(here, _mm_adds_epu16(_mm_loadu_si128(here), below));
  }
  saturatingPassOneByOne(bins, j, to, binSize);
}

#endif

}  // namespace

SaturatingPass saturatingPassFor(bool wideVectors) {
#if defined(__x86_64__)
  return wideVectors ? saturatingPassAvx2 : saturatingPassSse2;
#else
  (void)wideVectors;
  return saturatingPassOneByOne;
#endif
}

}  // namespace vibcnt::detail
