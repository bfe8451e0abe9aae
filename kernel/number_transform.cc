#include "kernel/number_transform.h"

#include <cassert>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vibcnt::kernel {
namespace {

using Modulus = TransformField::Modulus;

std::uint32_t powerModulo(std::uint32_t base, std::uint64_t exponent, std::uint32_t p) {
  std::uint32_t result = 1;
  for (; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = multiplyModulo(result, base, p);
    base = multiplyModulo(base, base, p);
  }
  return result;
}

// t / 2^32 mod p for t < p 2^32: Montgomery's reduction. With p < 2^31 the
// sum t + q p stays below 2^64.
inline std::uint32_t reduce(std::uint64_t t, Modulus m) {
  const std::uint32_t q = static_cast<std::uint32_t>(t) * m.negatedInverse;
  const auto r = static_cast<std::uint32_t>((t + static_cast<std::uint64_t>(q) * m.p) >> 32);
  return r >= m.p ? r - m.p : r;
}

inline std::uint32_t times(std::uint32_t a, std::uint32_t b, Modulus m) {
  return reduce(static_cast<std::uint64_t>(a) * b, m);
}

inline std::uint32_t plus(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
  const std::uint32_t sum = a + b;
  return sum >= p ? sum - p : sum;
}

inline std::uint32_t minus(std::uint32_t a, std::uint32_t b, std::uint32_t p) { return a >= b ? a - b : a + p - b; }

// One stage over blocks of 2 * half, w the stage's roots, w[j] for j <
// half: of decimation in frequency (u + v, (u - v) w) forward, of
// decimation in time (u + v w, u - v w) back.
template <bool forward>
void stageScalar(std::uint32_t* a, std::size_t length, std::size_t half, const std::uint32_t* w, Modulus m) {
  for (std::size_t start = 0; start < length; start += 2 * half) {
    std::uint32_t* x = a + start;
    std::uint32_t* y = x + half;
    for (std::size_t j = 0; j < half; ++j) {
      const std::uint32_t u = x[j];
      if constexpr (forward) {
        const std::uint32_t v = y[j];
        x[j] = plus(u, v, m.p);
        y[j] = times(minus(u, v, m.p), w[j], m);
      } else {
        const std::uint32_t v = times(y[j], w[j], m);
        x[j] = plus(u, v, m.p);
        y[j] = minus(u, v, m.p);
      }
    }
  }
}

// a[k] = a[k] b[k] / 2^32, and a[k] = a[k] c / 2^32 (b of one value).
void multiplyScalar(std::uint32_t* a, const std::uint32_t* b, std::size_t length, Modulus m) {
  for (std::size_t k = 0; k < length; ++k) a[k] = times(a[k], b[k], m);
}
void scaleScalar(std::uint32_t* a, std::uint32_t c, std::size_t length, Modulus m) {
  for (std::size_t k = 0; k < length; ++k) a[k] = times(a[k], c, m);
}

#if defined(__x86_64__)

// Eight products at once: the even lanes' 64-bit products and the odd
// lanes', each reduced as reduce() does, their high halves put back together.
VIBCNT_WIDE_VECTORS inline __m256i timesWide(__m256i a, __m256i b, __m256i p, __m256i negatedInverse) {
  const __m256i even = _mm256_mul_epu32(a, b);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
  const __m256i evenSum = _mm256_add_epi64(even, _mm256_mul_epu32(_mm256_mul_epu32(even, negatedInverse), p));
  const __m256i oddSum = _mm256_add_epi64(odd, _mm256_mul_epu32(_mm256_mul_epu32(odd, negatedInverse), p));
  const __m256i r = _mm256_blend_epi32(_mm256_srli_epi64(evenSum, 32), oddSum, 0b10101010);
  return _mm256_min_epu32(r, _mm256_sub_epi32(r, p));
}

// a + b and a - b mod p, for a, b < p < 2^31: the wrapped difference below
// 0 is past every residue, which the minimum leaves aside.
VIBCNT_WIDE_VECTORS inline __m256i plusWide(__m256i a, __m256i b, __m256i p) {
  const __m256i sum = _mm256_add_epi32(a, b);
  return _mm256_min_epu32(sum, _mm256_sub_epi32(sum, p));
}
VIBCNT_WIDE_VECTORS inline __m256i minusWide(__m256i a, __m256i b, __m256i p) {
  const __m256i difference = _mm256_sub_epi32(a, b);
  return _mm256_min_epu32(difference, _mm256_add_epi32(difference, p));
}

struct WideModulus {
  __m256i p;
  __m256i negatedInverse;
};

VIBCNT_WIDE_VECTORS inline WideModulus wideOf(Modulus m) {
  return {_mm256_set1_epi32(static_cast<int>(m.p)), _mm256_set1_epi32(static_cast<int>(m.negatedInverse))};
}

VIBCNT_WIDE_VECTORS inline __m256i load(const std::uint32_t* from) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}
VIBCNT_WIDE_VECTORS inline void store(std::uint32_t* to, __m256i value) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), value);
}

// The stages of at least eight butterflies a block in vectors; the first
// few of decimation in time, and the last of decimation in frequency,
// have blocks too short for them.
template <bool forward>
VIBCNT_WIDE_VECTORS void stageWide(std::uint32_t* a, std::size_t length, std::size_t half, const std::uint32_t* w,
                                   Modulus m) {
  if (half < 8) {
    stageScalar<forward>(a, length, half, w, m);
    return;
  }
  const WideModulus wide = wideOf(m);
  for (std::size_t start = 0; start < length; start += 2 * half) {
    std::uint32_t* x = a + start;
    std::uint32_t* y = x + half;
    for (std::size_t j = 0; j < half; j += 8) {
      const __m256i u = load(x + j);
      if constexpr (forward) {
        const __m256i v = load(y + j);
        store(x + j, plusWide(u, v, wide.p));
        store(y + j, timesWide(minusWide(u, v, wide.p), load(w + j), wide.p, wide.negatedInverse));
      } else {
        const __m256i v = timesWide(load(y + j), load(w + j), wide.p, wide.negatedInverse);
        store(x + j, plusWide(u, v, wide.p));
        store(y + j, minusWide(u, v, wide.p));
      }
    }
  }
}

VIBCNT_WIDE_VECTORS void multiplyWide(std::uint32_t* a, const std::uint32_t* b, std::size_t length, Modulus m) {
  const WideModulus wide = wideOf(m);
  std::size_t k = 0;
  for (; k + 8 <= length; k += 8) store(a + k, timesWide(load(a + k), load(b + k), wide.p, wide.negatedInverse));
  multiplyScalar(a + k, b + k, length - k, m);
}

VIBCNT_WIDE_VECTORS void scaleWide(std::uint32_t* a, std::uint32_t c, std::size_t length, Modulus m) {
  const WideModulus wide = wideOf(m);
  const __m256i by = _mm256_set1_epi32(static_cast<int>(c));
  std::size_t k = 0;
  for (; k + 8 <= length; k += 8) store(a + k, timesWide(load(a + k), by, wide.p, wide.negatedInverse));
  scaleScalar(a + k, c, length - k, m);
}

#else

template <bool forward>
constexpr auto stageWide = stageScalar<forward>;
constexpr auto multiplyWide = multiplyScalar;
constexpr auto scaleWide = scaleScalar;

#endif

}  // namespace

std::uint32_t multiplyModulo(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(a) * b % p);
}

TransformField::TransformField(const TransformPrime& prime, std::size_t length, VectorWidth width)
    : p_(prime.p), length_(length), width_(width) {
  assert(length != 0 && (length & (length - 1)) == 0 && length <= (std::size_t{1} << prime.twoAdicity));
  // -1 / p mod 2^32 by Newton's iteration, each step doubling the bits.
  std::uint32_t pInverse = p_;  // right in 3 bits, as p is odd
  for (int i = 0; i < 4; ++i) pInverse *= 2 - p_ * pInverse;
  modulus_ = {p_, ~pInverse + 1};
  const auto r = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % p_);  // 2^32 mod p
  const std::uint32_t lengthInverse = powerModulo(static_cast<std::uint32_t>(length % p_), p_ - 2, p_);
  scale_ = multiplyModulo(multiplyModulo(lengthInverse, r, p_), r, p_);
  roots_.assign(length_, 0);
  inverseRoots_.assign(length_, 0);
  for (std::size_t half = 1; half < length_; half *= 2) {
    const std::uint32_t w = powerModulo(prime.generator, (p_ - 1) / (2 * half), p_);
    const std::uint32_t wInverse = powerModulo(w, p_ - 2, p_);
    std::uint32_t power = r;  // 1, times 2^32
    std::uint32_t inversePower = r;
    for (std::size_t j = 0; j < half; ++j) {
      roots_[half + j] = power;
      inverseRoots_[half + j] = inversePower;
      power = multiplyModulo(power, w, p_);
      inversePower = multiplyModulo(inversePower, wInverse, p_);
    }
  }
}

void TransformField::forward(std::span<std::uint32_t> values) const {
  assert(values.size() == length_);
  const auto stage = forWidth(width_, &stageWide<true>, &stageScalar<true>);
  // Decimation in frequency: in order in, bit-reversed out.
  for (std::size_t half = length_ / 2; half >= 1; half /= 2) {
    stage(values.data(), length_, half, roots_.data() + half, modulus_);
  }
}

void TransformField::multiply(std::span<std::uint32_t> a, std::span<const std::uint32_t> b) const {
  assert(a.size() == length_ && b.size() == length_);
  forWidth(width_, &multiplyWide, &multiplyScalar)(a.data(), b.data(), length_, modulus_);
}

void TransformField::inverse(std::span<std::uint32_t> values) const {
  assert(values.size() == length_);
  const auto stage = forWidth(width_, &stageWide<false>, &stageScalar<false>);
  // Decimation in time: bit-reversed in, in order out.
  for (std::size_t half = 1; half < length_; half *= 2) {
    stage(values.data(), length_, half, inverseRoots_.data() + half, modulus_);
  }
  // A product of two transforms was divided by 2^32 once; 1 / L, and that
  // 2^32, in one product.
  forWidth(width_, &scaleWide, &scaleScalar)(values.data(), scale_, length_, modulus_);
}

}  // namespace vibcnt::kernel
