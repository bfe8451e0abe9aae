#include "library/numbers/big_unsigned.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace vibcnt::detail {

BigUnsigned::BigUnsigned(Count value) {
  while (value != 0) {
    words_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

void BigUnsigned::trim() {
  while (!words_.empty() && words_.back() == 0) words_.pop_back();
}

int BigUnsigned::bitLength() const {
  if (words_.empty()) return 0;
  return static_cast<int>(32 * (words_.size() - 1) + std::bit_width(words_.back()));
}

bool BigUnsigned::bit(int index) const {
  const auto word = static_cast<std::size_t>(index / 32);
  return word < words_.size() && ((words_[word] >> (index % 32)) & 1U) != 0;
}

BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned product;
  if (a.isZero() || b.isZero()) return product;
  product.words_.assign(a.words_.size() + b.words_.size(), 0);
  for (std::size_t i = 0; i < a.words_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < b.words_.size(); ++k) {
      const std::uint64_t sum = std::uint64_t{a.words_[i]} * b.words_[k] + product.words_[i + k] + carry;
      product.words_[i + k] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    product.words_[i + b.words_.size()] = static_cast<std::uint32_t>(carry);
  }
  product.trim();
  return product;
}

BigUnsigned BigUnsigned::shiftedLeft(int bits) const {
  BigUnsigned shifted;
  if (isZero()) return shifted;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  shifted.words_.assign(whole, 0);
  std::uint32_t carry = 0;
  for (const std::uint32_t word : words_) {
    shifted.words_.push_back(part == 0 ? word : (word << part) | carry);
    carry = part == 0 ? 0 : word >> (32 - part);
  }
  if (carry != 0) shifted.words_.push_back(carry);
  return shifted;
}

Count BigUnsigned::low128() const {
  Count value = 0;
  for (std::size_t k = std::min<std::size_t>(words_.size(), 4); k-- > 0;) value = (value << 32) | words_[k];
  return value;
}

BigUnsigned BigUnsigned::shiftedRight(int bits) const {
  BigUnsigned shifted;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  for (std::size_t k = whole; k < words_.size(); ++k) {
    const std::uint32_t above = k + 1 < words_.size() && part != 0 ? words_[k + 1] << (32 - part) : 0;
    shifted.words_.push_back((words_[k] >> part) | above);
  }
  shifted.trim();
  return shifted;
}

void BigUnsigned::setLowestBit() {
  if (words_.empty()) words_.push_back(0);
  words_[0] |= 1U;
}

int BigUnsigned::compare(const BigUnsigned& other) const {
  if (words_.size() != other.words_.size()) return words_.size() < other.words_.size() ? -1 : 1;
  for (std::size_t k = words_.size(); k-- > 0;) {
    if (words_[k] != other.words_[k]) return words_[k] < other.words_[k] ? -1 : 1;
  }
  return 0;
}

void BigUnsigned::subtract(const BigUnsigned& other) {
  std::int64_t borrow = 0;
  for (std::size_t k = 0; k < words_.size(); ++k) {
    std::int64_t difference = std::int64_t{words_[k]} - borrow - (k < other.words_.size() ? other.words_[k] : 0);
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) difference += std::int64_t{1} << 32;
    words_[k] = static_cast<std::uint32_t>(difference);
  }
  trim();
}

double BigUnsigned::quotient(const BigUnsigned& numerator, const BigUnsigned& denominator, Toward toward) {
  assert(!denominator.isZero());
  if (numerator.isZero()) return 0;
  // Scaled by 2^shift, the quotient has 55 or 56 bits: the 53 of a double,
  // a rounding bit and at least one more, with the remainder to tell
  // whether anything below them is set.
  const int shift = 55 - (numerator.bitLength() - denominator.bitLength());
  std::uint64_t quotientBits = 0;
  bool remainderIsZero = true;
  const bool fits =
      std::max(numerator.bitLength() + std::max(shift, 0), denominator.bitLength() + std::max(-shift, 0)) <= 128;
  // Both fit the machine's 128 bits, as most do: one division (the divisor
  // is not 0, the denominator's bits all kept).
  const Count narrowDivisor = fits ? denominator.low128() << std::max(-shift, 0) : 0;
  if (narrowDivisor != 0) {
    const Count dividend = numerator.low128() << std::max(shift, 0);
    quotientBits = static_cast<std::uint64_t>(dividend / narrowDivisor);
    remainderIsZero = dividend % narrowDivisor == 0;
  } else {
    const BigUnsigned dividend = shift > 0 ? numerator.shiftedLeft(shift) : numerator;
    const BigUnsigned divisor = shift < 0 ? denominator.shiftedLeft(-shift) : denominator;
    // Long division, a bit of the quotient a step. The dividend's bits
    // above the last `steps` hold no quotient bit: they start the remainder.
    const int steps = dividend.bitLength() - divisor.bitLength() + 1;
    BigUnsigned remainder = dividend.shiftedRight(steps);
    for (int k = steps - 1; k >= 0; --k) {
      remainder = remainder.shiftedLeft(1);
      if (dividend.bit(k)) remainder.setLowestBit();
      quotientBits <<= 1;
      if (remainder.compare(divisor) >= 0) {
        remainder.subtract(divisor);
        quotientBits |= 1U;
      }
    }
    remainderIsZero = remainder.isZero();
  }
  // dividend / divisor lies in [2^54, 2^56): its floor has 55 or 56 bits,
  // two or three past a double's 53 (the clamp only says so).
  const int extra = std::clamp(static_cast<int>(std::bit_width(quotientBits)) - 53, 2, 3);
  std::uint64_t mantissa = quotientBits >> extra;
  const std::uint64_t rest = quotientBits & ((std::uint64_t{1} << extra) - 1);
  const std::uint64_t half = std::uint64_t{1} << (extra - 1);
  const bool inexact = rest != 0 || !remainderIsZero;
  switch (toward) {
    case Toward::nearest:
      if (rest > half || (rest == half && (!remainderIsZero || (mantissa & 1U) != 0))) ++mantissa;
      break;
    case Toward::up:
      if (inexact) ++mantissa;
      break;
    case Toward::down: break;
  }
  return std::ldexp(static_cast<double>(mantissa), extra - shift);
}

}  // namespace vibcnt::detail
