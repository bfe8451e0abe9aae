#include "output/decimal_digits.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// An unsigned integer of up to 40 32-bit limbs, least significant first:
// enough for 2^1024 and for a fraction of 2^1074 times 10.
struct BigNumber {
  static constexpr int maxLimbs = 40;
  std::uint32_t limb[maxLimbs];
  int used;
};

bool isZero(const BigNumber& n) { return n.used == 0; }

void trim(BigNumber& n) {
  while (n.used > 0 && n.limb[n.used - 1] == 0) --n.used;
}

// n = mantissa * 2^shift
BigNumber shiftedMantissa(std::uint64_t mantissa, int shift) {
  BigNumber n{};
  const int limbShift = shift / 32;
  const int bitShift = shift % 32;
  const std::uint64_t low = mantissa << bitShift;
  const std::uint64_t high = bitShift == 0 ? 0 : mantissa >> (64 - bitShift);
  n.limb[limbShift] = static_cast<std::uint32_t>(low);
  n.limb[limbShift + 1] = static_cast<std::uint32_t>(low >> 32);
  n.limb[limbShift + 2] = static_cast<std::uint32_t>(high);
  n.used = limbShift + 3;
  trim(n);
  return n;
}

// n /= divisor; returns the remainder.
std::uint32_t divideInPlace(BigNumber& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = n.used - 1; i >= 0; --i) {
    const std::uint64_t current = (remainder << 32) | n.limb[i];
    n.limb[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim(n);
  return static_cast<std::uint32_t>(remainder);
}

// The exact decimal expansion of a double's magnitude, produced digit by
// digit: first the integer part, then the fraction, which ends after at most
// 1074 digits (every digit after that is 0).
struct ExactExpansion {
  char integerDigits[320];
  int integerLength;
  int integerRead;
  BigNumber fraction;  // the fraction times 2^fractionBits
  int fractionBits;
};

ExactExpansion expand(double magnitude) {
  ExactExpansion x{};
  int exponent = 0;
  // magnitude = m * 2^(exponent - 53) with m a 53-bit integer.
  const double significand = std::frexp(magnitude, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(significand, 53));
  int shift = exponent - 53;

  BigNumber integerPart{};
  if (shift >= 0) {
    integerPart = shiftedMantissa(mantissa, shift);
  } else {
    const int fractionBits = -shift;
    const std::uint64_t integerBits = fractionBits >= 64 ? 0 : mantissa >> fractionBits;
    integerPart = shiftedMantissa(integerBits, 0);
    const std::uint64_t fractionMantissa = fractionBits >= 64 ? mantissa : mantissa & ((std::uint64_t{1} << fractionBits) - 1);
    x.fraction = shiftedMantissa(fractionMantissa, 0);
    x.fractionBits = fractionBits;
  }

  // Nine digits at a time, the lowest group first.
  char reversed[320];
  int length = 0;
  while (!isZero(integerPart)) {
    std::uint32_t group = divideInPlace(integerPart, 1000000000U);
    for (int i = 0; i < 9; ++i) {
      reversed[length++] = static_cast<char>('0' + group % 10);
      group /= 10;
    }
  }
  while (length > 0 && reversed[length - 1] == '0') --length;
  for (int i = 0; i < length; ++i) x.integerDigits[i] = reversed[length - 1 - i];
  x.integerLength = length;
  return x;
}

// The next fraction digit: fraction = fraction * 10, and the bits that rise
// above fractionBits are the digit.
char nextFractionDigit(ExactExpansion& x) {
  if (isZero(x.fraction)) return '0';
  BigNumber& f = x.fraction;
  std::uint64_t carry = 0;
  for (int i = 0; i < f.used; ++i) {
    const std::uint64_t product = std::uint64_t{f.limb[i]} * 10 + carry;
    f.limb[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) f.limb[f.used++] = static_cast<std::uint32_t>(carry);
  const int limbIndex = x.fractionBits / 32;
  const int bitIndex = x.fractionBits % 32;
  std::uint64_t digit = 0;
  for (int i = f.used - 1; i >= limbIndex; --i) {
    const std::uint64_t part = i == limbIndex ? (f.limb[i] >> bitIndex) : std::uint64_t{f.limb[i]} << (32 * (i - limbIndex) - bitIndex);
    digit += part;
  }
  if (bitIndex == 0) {
    f.used = limbIndex;
  } else {
    f.limb[limbIndex] &= (std::uint32_t{1} << bitIndex) - 1;
    f.used = limbIndex + 1;
  }
  trim(f);
  return static_cast<char>('0' + digit);
}

char nextDigit(ExactExpansion& x) {
  if (x.integerRead < x.integerLength) return x.integerDigits[x.integerRead++];
  return nextFractionDigit(x);
}

// Rounds digits[0, count) up by one unit in the last place when the first
// dropped digit is 5 or more: at or past halfway, so ties go away from zero.
// Returns true when the carry ran out of digits (all nines became zeros).
bool roundUpIfHalfOrMore(char* digits, int count, char firstDropped) {
  if (firstDropped < '5') return false;
  for (int i = count - 1; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

}  // namespace

DecimalDigits roundToSignificantDigits(double value, int significant) {
  assert(std::isfinite(value));
  assert(significant >= 1 && significant <= DecimalDigits::maxDigits);
  DecimalDigits result{};
  result.negative = std::signbit(value);
  result.count = significant;
  if (value == 0.0) {
    std::memset(result.digits, '0', static_cast<std::size_t>(significant));
    result.pointPosition = 1;
    return result;
  }
  ExactExpansion x = expand(std::fabs(value));
  int pointPosition = x.integerLength;
  char digit = nextDigit(x);
  while (digit == '0') {  // leading zeros of a fraction below 1
    --pointPosition;
    digit = nextDigit(x);
  }
  result.digits[0] = digit;
  for (int i = 1; i < significant; ++i) result.digits[i] = nextDigit(x);
  if (roundUpIfHalfOrMore(result.digits, significant, nextDigit(x))) {
    result.digits[0] = '1';
    ++pointPosition;
  }
  result.pointPosition = pointPosition;
  return result;
}

DecimalDigits roundToDecimalPlaces(double value, int decimals) {
  assert(std::isfinite(value));
  assert(decimals >= 0 && decimals <= DecimalDigits::maxDigits);
  DecimalDigits result{};
  result.negative = std::signbit(value);
  ExactExpansion x = expand(std::fabs(value));
  // One place in front for a carry into a new leading digit.
  char* digits = result.digits + 1;
  const int count = x.integerLength + decimals;
  for (int i = 0; i < count; ++i) digits[i] = nextDigit(x);
  int integerLength = x.integerLength;
  if (roundUpIfHalfOrMore(digits, count, nextDigit(x))) {
    --digits;
    digits[0] = '1';
    ++integerLength;
  }
  std::memmove(result.digits, digits, static_cast<std::size_t>(integerLength + decimals));
  result.count = integerLength + decimals;
  result.pointPosition = integerLength;
  return result;
}
