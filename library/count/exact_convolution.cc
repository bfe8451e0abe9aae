#include "library/count/exact_convolution.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "kernel/number_transform.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {
namespace {

using kernel::multiplyModulo;
using kernel::TransformField;
using kernel::transformPrimes;

constexpr Count largestCount = ~Count{0};
constexpr std::size_t primeCount = transformPrimes.size();

// A count's residue: 64-bit division where it fits.
std::uint32_t residueOf(Count value, std::uint32_t p) {
  const auto low = static_cast<std::uint64_t>(value);
  return static_cast<std::uint32_t>(low == value ? low % p : value % p);
}

Count totalOf(std::span<const Count> values) {
  Count total = 0;
  for (const Count value : values) total = total > largestCount - value ? largestCount : total + value;
  return total;
}

std::uint32_t inverseModulo(std::uint32_t a, std::uint32_t p) {
  std::uint32_t result = 1;
  for (std::uint32_t exponent = p - 2; exponent != 0; exponent >>= 1) {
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

// How many of the primes, the first first, have a product past `bound`:
// every cell is then the one number below that product with its residues.
std::size_t primesPast(Count bound) {
  Count product = 1;
  for (std::size_t k = 0; k < primeCount; ++k) {
    if (bound < product) return k;
    const Count p = transformPrimes[k].p;
    if (product > largestCount / p) return k + 1;  // the product passes 2^128, and so the bound
    product *= p;
  }
  return bound < product ? primeCount : primeCount + 1;
}

}  // namespace

std::optional<std::vector<Count>> exactConvolution(std::span<const Count> a, std::span<const Count> b,
                                                   const std::function<bool()>& cancelled) {
  const std::size_t size = a.size();
  if (size == 0) return std::vector<Count>{};
  const Count totalA = totalOf(a);
  const Count totalB = totalOf(b);
  if (totalA != 0 && totalB > (largestCount - 1) / totalA) return std::nullopt;
  if (!transformTakes(size)) return std::nullopt;
  const std::size_t length = transformLength(size);
  const std::size_t primes = std::max<std::size_t>(1, primesPast(totalA * totalB));

  const kernel::VectorWidth width = kernel::processorVectorWidth();
  const bool square = a.data() == b.data();
  std::vector<std::vector<std::uint32_t>> residues(primes);
  std::vector<std::uint32_t> x(length);
  std::vector<std::uint32_t> y(square ? 0 : length);
  for (std::size_t k = 0; k < primes; ++k) {
    const TransformField field(transformPrimes[k], length, width);
    const std::uint32_t p = field.prime();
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

  // Garner's recombination into mixed-radix digits, c = d0 + p0 (d1 + p1
  // (d2 + ...)), each digit below its prime; with c below 2^128, no partial
  // value of the Horner form passes it.
  std::array<std::array<std::uint32_t, primeCount>, primeCount> inverses{};
  for (std::size_t i = 0; i < primes; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      inverses[j][i] = inverseModulo(transformPrimes[j].p % transformPrimes[i].p, transformPrimes[i].p);
    }
  }
  std::vector<Count> out(size);
  std::array<std::uint32_t, primeCount> digits{};
  for (std::size_t cell = 0; cell < size; ++cell) {
    for (std::size_t i = 0; i < primes; ++i) {
      const std::uint32_t p = transformPrimes[i].p;
      std::uint32_t digit = residues[i][cell];
      for (std::size_t j = 0; j < i; ++j) {
        const std::uint32_t before = digits[j] % p;
        digit = multiplyModulo(digit >= before ? digit - before : digit + p - before, inverses[j][i], p);
      }
      digits[i] = digit;
    }
    Count value = digits[primes - 1];
    for (std::size_t i = primes - 1; i-- > 0;) value = value * transformPrimes[i].p + digits[i];
    out[cell] = value;
  }
  return out;
}

bool transformTakes(std::size_t size) { return size <= kernel::longestTransform / 2; }

Count transformWork(std::size_t size) {
  // Three transforms of L log2 L / 2 butterflies for each of the primes a
  // count of realistic size needs (three). Measured (bench/README.md), a
  // butterfly, eight to a vector, takes what 18 cell updates of a 32-bit
  // pass take: 5 x 10^8 a second against 9 x 10^9.
  const std::size_t length = transformLength(std::max<std::size_t>(size, 1));
  std::size_t stages = 0;
  while ((std::size_t{1} << stages) < length) ++stages;
  return Count{3} * 3 * length / 2 * stages * 18;
}

}  // namespace vibcnt::detail
