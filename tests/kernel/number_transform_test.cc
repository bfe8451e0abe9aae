// The transforms' convolution modulo each prime against the direct sum of
// products, reduced the slow way in 128 bits.
#include "kernel/number_transform.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace vibcnt::kernel {
namespace {

__extension__ typedef unsigned __int128 Wide;

TEST(NumberTransform, ConvolvesModuloEachPrimeAsTheDirectSumDoes) {
  std::mt19937_64 random(20261225);
  for (const TransformPrime& prime : transformPrimes) {
    const std::uint64_t p = prime.p;
    // Each prime is c 2^k + 1, k >= 25, so every length up to 2^25 has its roots.
    ASSERT_EQ((p - 1) % (std::uint64_t{1} << prime.twoAdicity), 0U);
    ASSERT_GE(prime.twoAdicity, 25);
    for (const std::size_t length : {1U, 2U, 4U, 8U, 64U, 1024U}) {
      SCOPED_TRACE(length);
      // Residues at the ends of the range as well as between.
      std::vector<std::uint32_t> a(length);
      std::vector<std::uint32_t> b(length);
      for (std::size_t k = 0; k < length; ++k) {
        a[k] = static_cast<std::uint32_t>(k % 3 == 0 ? p - 1 - k % 2 : random() % p);
        b[k] = static_cast<std::uint32_t>(k % 5 == 0 ? p - 1 : random() % p);
      }
      std::vector<std::uint32_t> expected(length);
      for (std::size_t i = 0; i < length; ++i) {
        for (std::size_t j = 0; j < length; ++j) {
          const std::size_t k = (i + j) % length;
          expected[k] = static_cast<std::uint32_t>((static_cast<Wide>(a[i]) * b[j] + expected[k]) % p);
        }
      }
      // Both copies of the kernels where the processor has the wide one.
      for (const VectorWidth width : {VectorWidth::baseline, processorVectorWidth()}) {
        std::vector<std::uint32_t> x = a;
        std::vector<std::uint32_t> y = b;
        const TransformField field(prime, length, width);
        field.forward(x);
        field.forward(y);
        field.multiply(x, y);
        field.inverse(x);
        EXPECT_EQ(x, expected);
      }
    }
  }
}

}  // namespace
}  // namespace vibcnt::kernel
