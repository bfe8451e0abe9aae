#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Number-theoretic transforms: cyclic convolutions of whole numbers modulo a
// prime, exact, in O(L log L) for a length L = 2^m.
namespace vibcnt::kernel {

// A prime p = c 2^32 + 1 below 2^62 and a generator of its multiplicative
// group: its transforms take any length 2^m up to 2^32.
struct TransformPrime {
  std::uint64_t p;
  std::uint64_t generator;
};

// Three such primes, the largest below 2^62: the product of two passes
// 2^123, of three 2^185.
inline constexpr std::array<TransformPrime, 3> transformPrimes{{
    {4611685941117976577ULL, 3},
    {4611685692009873409ULL, 19},
    {4611685606110527489ULL, 3},
}};

// (a * b) mod p, for a, b < p.
std::uint64_t multiplyModulo(std::uint64_t a, std::uint64_t b, std::uint64_t p);

// The transforms of one length L = 2^m modulo one prime, their roots of
// unity made once. Products are Montgomery's (by 2^64), so that no
// division is taken: the roots are held multiplied by 2^64, which each
// product takes back out, and the inverse's last scaling puts back what a
// product of two transforms took.
//
//   TransformField field(prime, 8);
//   field.forward(a); field.forward(b); field.multiply(a, b); field.inverse(a);
//   // a: the cyclic convolution of the residues a and b, mod p
class TransformField {
 public:
  // requires length a power of two from 1 to 2^32
  TransformField(const TransformPrime& prime, std::size_t length);

  std::size_t length() const { return length_; }
  std::uint64_t prime() const { return p_; }

  // Residues below p, in order, to their transform (in bit-reversed order).
  void forward(std::span<std::uint64_t> values) const;
  // a's transform times b's, in place: a transform of the convolution,
  // for inverse() to finish.
  void multiply(std::span<std::uint64_t> a, std::span<const std::uint64_t> b) const;
  // A product of transforms back to residues in order, divided by L.
  void inverse(std::span<std::uint64_t> values) const;

 private:
  std::uint64_t p_;
  std::uint64_t negatedInverse_;  // -1 / p mod 2^64
  std::size_t length_;
  std::uint64_t scale_;                      // 2^128 / L mod p
  std::vector<std::uint64_t> roots_;         // roots_[h + j]: w^j (times 2^64), w of order 2h
  std::vector<std::uint64_t> inverseRoots_;  // the same of 1 / w
};

}  // namespace vibcnt::kernel
