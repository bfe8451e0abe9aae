#include "kernel/number_transform.h"

#include <cassert>

namespace vibcnt::kernel {
namespace {

__extension__ typedef unsigned __int128 Wide;

std::uint64_t powerModulo(std::uint64_t base, std::uint64_t exponent, std::uint64_t p) {
  std::uint64_t result = 1;
  for (; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = multiplyModulo(result, base, p);
    base = multiplyModulo(base, base, p);
  }
  return result;
}

// t / 2^64 mod p for t < p 2^64: Montgomery's reduction. With p < 2^62 the
// sum t + m p stays below 2^127.
inline std::uint64_t reduce(Wide t, std::uint64_t p, std::uint64_t negatedInverse) {
  const std::uint64_t m = static_cast<std::uint64_t>(t) * negatedInverse;
  const auto r = static_cast<std::uint64_t>((t + static_cast<Wide>(m) * p) >> 64);
  return r >= p ? r - p : r;
}

inline std::uint64_t times(std::uint64_t a, std::uint64_t b, std::uint64_t p, std::uint64_t negatedInverse) {
  return reduce(static_cast<Wide>(a) * b, p, negatedInverse);
}

inline std::uint64_t plus(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
  const std::uint64_t sum = a + b;
  return sum >= p ? sum - p : sum;
}

inline std::uint64_t minus(std::uint64_t a, std::uint64_t b, std::uint64_t p) { return a >= b ? a - b : a + p - b; }

}  // namespace

std::uint64_t multiplyModulo(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
  return static_cast<std::uint64_t>(static_cast<Wide>(a) * b % p);
}

TransformField::TransformField(const TransformPrime& prime, std::size_t length) : p_(prime.p), length_(length) {
  assert(length != 0 && (length & (length - 1)) == 0 && length <= (std::size_t{1} << 32));
  // -1 / p mod 2^64 by Newton's iteration, each step doubling the bits.
  std::uint64_t inverse = p_;  // right in 3 bits, as p is odd
  for (int i = 0; i < 5; ++i) inverse *= 2 - p_ * inverse;
  negatedInverse_ = ~inverse + 1;
  const std::uint64_t r = static_cast<std::uint64_t>((Wide{1} << 64) % p_);  // 2^64 mod p
  const std::uint64_t lengthInverse = powerModulo(static_cast<std::uint64_t>(length % p_), p_ - 2, p_);
  scale_ = multiplyModulo(multiplyModulo(lengthInverse, r, p_), r, p_);
  roots_.assign(length_, 0);
  inverseRoots_.assign(length_, 0);
  for (std::size_t half = 1; half < length_; half *= 2) {
    const std::uint64_t w = powerModulo(prime.generator, (p_ - 1) / (2 * half), p_);
    const std::uint64_t wInverse = powerModulo(w, p_ - 2, p_);
    std::uint64_t power = r;  // 1, times 2^64
    std::uint64_t inversePower = r;
    for (std::size_t j = 0; j < half; ++j) {
      roots_[half + j] = power;
      inverseRoots_[half + j] = inversePower;
      power = multiplyModulo(power, w, p_);
      inversePower = multiplyModulo(inversePower, wInverse, p_);
    }
  }
}

void TransformField::forward(std::span<std::uint64_t> values) const {
  assert(values.size() == length_);
  std::uint64_t* a = values.data();
  // Decimation in frequency: in order in, bit-reversed out.
  for (std::size_t half = length_ / 2; half >= 1; half /= 2) {
    const std::uint64_t* w = roots_.data() + half;
    for (std::size_t start = 0; start < length_; start += 2 * half) {
      std::uint64_t* x = a + start;
      std::uint64_t* y = x + half;
      for (std::size_t j = 0; j < half; ++j) {
        const std::uint64_t u = x[j];
        const std::uint64_t v = y[j];
        x[j] = plus(u, v, p_);
        y[j] = times(minus(u, v, p_), w[j], p_, negatedInverse_);
      }
    }
  }
}

void TransformField::multiply(std::span<std::uint64_t> a, std::span<const std::uint64_t> b) const {
  assert(a.size() == length_ && b.size() == length_);
  for (std::size_t k = 0; k < length_; ++k) a[k] = times(a[k], b[k], p_, negatedInverse_);
}

void TransformField::inverse(std::span<std::uint64_t> values) const {
  assert(values.size() == length_);
  std::uint64_t* a = values.data();
  // Decimation in time: bit-reversed in, in order out.
  for (std::size_t half = 1; half < length_; half *= 2) {
    const std::uint64_t* w = inverseRoots_.data() + half;
    for (std::size_t start = 0; start < length_; start += 2 * half) {
      std::uint64_t* x = a + start;
      std::uint64_t* y = x + half;
      for (std::size_t j = 0; j < half; ++j) {
        const std::uint64_t u = x[j];
        const std::uint64_t v = times(y[j], w[j], p_, negatedInverse_);
        x[j] = plus(u, v, p_);
        y[j] = minus(u, v, p_);
      }
    }
  }
  // A product of two transforms was divided by 2^64 once; 1 / L, and that
  // 2^64, in one product.
  for (std::size_t k = 0; k < length_; ++k) a[k] = times(a[k], scale_, p_, negatedInverse_);
}

}  // namespace vibcnt::kernel
