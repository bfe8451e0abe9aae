#include "library/exact_convolution.h"

#include <algorithm>
#include <cstdint>

#include "kernel/number_transform.h"

namespace vibcnt::detail {
namespace {

using kernel::multiplyModulo;
using kernel::TransformField;
using kernel::transformPrimes;

constexpr Count largestCount = ~Count{0};

// A count's residue: 64-bit division where it fits.
std::uint64_t residueOf(Count value, std::uint64_t p) {
  const auto low = static_cast<std::uint64_t>(value);
  return low == value ? low % p : static_cast<std::uint64_t>(value % p);
}

Count totalOf(std::span<const Count> values) {
  Count total = 0;
  for (const Count value : values) total = total > largestCount - value ? largestCount : total + value;
  return total;
}

std::uint64_t inverseModulo(std::uint64_t a, std::uint64_t p) {
  std::uint64_t result = 1;
  for (std::uint64_t exponent = p - 2; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = multiplyModulo(result, a, p);
    a = multiplyModulo(a, a, p);
  }
  return result;
}

std::size_t transformLength(std::size_t size) {
  std::size_t length = 1;
  while (length < 2 * size - 1) length *= 2;
  return length;
}

}  // namespace

std::optional<std::vector<Count>> exactConvolution(std::span<const Count> a, std::span<const Count> b,
                                                   const std::function<bool()>& cancelled) {
  const std::size_t size = a.size();
  if (size == 0) return std::vector<Count>{};
  const Count totalA = totalOf(a);
  const Count totalB = totalOf(b);
  if (totalA != 0 && totalB > (largestCount - 1) / totalA) return std::nullopt;
  const Count bound = totalA * totalB;
  // As few primes as have a product past the bound: each cell is then the
  // one number below that product with its residues.
  const Count p0 = transformPrimes[0].p;
  const Count p01 = p0 * transformPrimes[1].p;
  const std::size_t primes = bound < p0 ? 1 : bound < p01 ? 2 : 3;

  const std::size_t length = transformLength(size);
  const bool square = a.data() == b.data();
  std::vector<std::vector<std::uint64_t>> residues(primes);
  std::vector<std::uint64_t> x(length);
  std::vector<std::uint64_t> y(square ? 0 : length);
  for (std::size_t k = 0; k < primes; ++k) {
    const TransformField field(transformPrimes[k], length);
    const std::uint64_t p = field.prime();
    std::fill(x.begin(), x.end(), 0);
    for (std::size_t j = 0; j < size; ++j) x[j] = residueOf(a[j], p);
    field.forward(x);
    if (square) {
      field.multiply(x, x);
    } else {
      std::fill(y.begin(), y.end(), 0);
      for (std::size_t j = 0; j < size; ++j) y[j] = residueOf(b[j], p);
      field.forward(y);
      field.multiply(x, y);
    }
    field.inverse(x);
    residues[k].assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(size));
    if (cancelled && cancelled()) throw Cancelled();
  }

  // Garner's recombination: c = x0 + p0 x1 + p0 p1 x2, each digit below its
  // prime; with c below 2^128 no partial sum passes it.
  std::vector<Count> out(size);
  const std::uint64_t q0 = transformPrimes[0].p;
  const std::uint64_t q1 = transformPrimes[1].p;
  const std::uint64_t q2 = transformPrimes[2].p;
  const std::uint64_t inverse0in1 = inverseModulo(q0 % q1, q1);
  const std::uint64_t q0in2 = q0 % q2;
  const std::uint64_t inverse01in2 = inverseModulo(multiplyModulo(q0in2, q1 % q2, q2), q2);
  for (std::size_t j = 0; j < size; ++j) {
    const std::uint64_t x0 = residues[0][j];
    Count value = x0;
    if (primes > 1) {
      const std::uint64_t r1 = residues[1][j];
      const std::uint64_t x0in1 = x0 % q1;
      const std::uint64_t x1 = multiplyModulo(r1 >= x0in1 ? r1 - x0in1 : r1 + q1 - x0in1, inverse0in1, q1);
      value += static_cast<Count>(q0) * x1;
      if (primes > 2) {
        const std::uint64_t r2 = residues[2][j];
        const std::uint64_t low = (x0 % q2 + multiplyModulo(q0in2, x1 % q2, q2)) % q2;
        const std::uint64_t x2 = multiplyModulo(r2 >= low ? r2 - low : r2 + q2 - low, inverse01in2, q2);
        value += p01 * x2;
      }
    }
    out[j] = value;
  }
  return out;
}

Count transformWork(std::size_t size) {
  // Three transforms of L log2 L / 2 butterflies for each of up to three
  // primes; a butterfly costs about as much as 16 cell updates of a pass.
  const std::size_t length = transformLength(std::max<std::size_t>(size, 1));
  std::size_t stages = 0;
  while ((std::size_t{1} << stages) < length) ++stages;
  return Count{3} * 3 * length / 2 * stages * 16;
}

}  // namespace vibcnt::detail
