#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/vector_unit.h"

// Number-theoretic transforms: cyclic convolutions of whole numbers modulo a
// prime, exact, in O(L log L) for a length L = 2^m.
namespace vibcnt::kernel {

// A prime p = c 2^k + 1 below 2^31 and a generator of its multiplicative
// group: its transforms take any length 2^m up to 2^k.
struct TransformPrime {
  std::uint32_t p;
  std::uint32_t generator;
  int twoAdicity;  // k
};

// The five largest such primes with k >= 25, largest first: products of the
// first 1 ... 5 pass 2^30.9, 2^61.8, 2^92.6, 2^123.3 and 2^153.3, so that
// five hold any count below 2^128.
inline constexpr std::array<TransformPrime, 5> transformPrimes{{
    {2113929217U, 5, 25},
    {2013265921U, 31, 27},
    {1811939329U, 13, 26},
    {1711276033U, 29, 25},
    {1107296257U, 10, 25},
}};

// The longest transform every one of them takes.
inline constexpr std::size_t longestTransform = std::size_t{1} << 25;

// (a * b) mod p, for a, b < p.
std::uint32_t multiplyModulo(std::uint32_t a, std::uint32_t b, std::uint32_t p);

// The transforms of one length L = 2^m modulo one prime, their roots of
// unity made once. Products are Montgomery's (by 2^32), so that no
// division is taken: the roots are held multiplied by 2^32, which each
// product takes back out, and the inverse's last scaling puts back what a
// product of two transforms took. The butterflies run eight to a 256-bit
// vector where the processor has them.
//
//   TransformField field(prime, 8, width);
//   field.forward(a); field.forward(b); field.multiply(a, b); field.inverse(a);
//   // a: the cyclic convolution of the residues a and b, mod p
class TransformField {
 public:
  // requires length a power of two from 1 to 2^twoAdicity
  TransformField(const TransformPrime& prime, std::size_t length, VectorWidth width);

  std::size_t length() const { return length_; }
  std::uint32_t prime() const { return p_; }

  // Residues below p, in order, to their transform (in bit-reversed order).
  void forward(std::span<std::uint32_t> values) const;
  // a's transform times b's, in place: a transform of the convolution,
  // for inverse() to finish.
  void multiply(std::span<std::uint32_t> a, std::span<const std::uint32_t> b) const;
  // A product of transforms back to residues in order, divided by L.
  void inverse(std::span<std::uint32_t> values) const;

  // What the kernels take of the field.
  struct Modulus {
    std::uint32_t p;
    std::uint32_t negatedInverse;  // -1 / p mod 2^32
  };

 private:
  Modulus modulus_;
  std::uint32_t p_;
  std::size_t length_;
  VectorWidth width_;
  std::uint32_t scale_;                      // 2^64 / L mod p
  std::vector<std::uint32_t> roots_;         // roots_[h + j]: w^j (times 2^32), w of order 2h
  std::vector<std::uint32_t> inverseRoots_;  // the same of 1 / w
};

}  // namespace vibcnt::kernel
