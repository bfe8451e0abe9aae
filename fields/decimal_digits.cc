#include "fields/decimal_digits.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vibcnt::program {

namespace {

// |value| = mantissa * 2^exponent, mantissa below 2^53.
struct BinaryValue {
  std::uint64_t mantissa;
  int exponent;
};

BinaryValue decompose(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// An unsigned integer of up to 40 32-bit limbs, least significant first:
// enough for 2^1024 and for a fraction of 2^1074 times 10.
struct BigNumber {
  static constexpr int maxLimbs = 40;
  std::uint32_t limb[maxLimbs];
  int used;
};

bool isZero(const BigNumber& number) { return number.used == 0; }

void trim(BigNumber& number) {
  while (number.used > 0 && number.limb[number.used - 1] == 0) --number.used;
}

// number = mantissa * 2^shift
BigNumber shiftedMantissa(std::uint64_t mantissa, int shift) {
  BigNumber number{};
  const int limbShift = shift / 32;
  const int bitShift = shift % 32;
  const std::uint64_t low = mantissa << bitShift;
  const std::uint64_t high = bitShift == 0 ? 0 : mantissa >> (64 - bitShift);
  number.limb[limbShift] = static_cast<std::uint32_t>(low);
  number.limb[limbShift + 1] = static_cast<std::uint32_t>(low >> 32);
  number.limb[limbShift + 2] = static_cast<std::uint32_t>(high);
  number.used = limbShift + 3;
  trim(number);
  return number;
}

// number /= divisor; returns the remainder.
std::uint32_t divideInPlace(BigNumber& number, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = number.used - 1; i >= 0; --i) {
    const std::uint64_t current = (remainder << 32) | number.limb[i];
    number.limb[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim(number);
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
  char chunk[9];  // fraction digits produced and not yet read
  int chunkRead;
};

ExactExpansion expand(double magnitude) {
  ExactExpansion expansion{};
  expansion.chunkRead = 9;
  const BinaryValue binary = decompose(magnitude);
  const std::uint64_t mantissa = binary.mantissa;
  const int shift = binary.exponent;

  BigNumber integerPart{};
  if (shift >= 0) {
    integerPart = shiftedMantissa(mantissa, shift);
  } else {
    const int fractionBits = -shift;
    const std::uint64_t integerBits = fractionBits >= 64 ? 0 : mantissa >> fractionBits;
    integerPart = shiftedMantissa(integerBits, 0);
    const std::uint64_t fractionMantissa =
        fractionBits >= 64 ? mantissa : mantissa & ((std::uint64_t{1} << fractionBits) - 1);
    expansion.fraction = shiftedMantissa(fractionMantissa, 0);
    expansion.fractionBits = fractionBits;
  }

  // Nine digits at a time, the lowest group first.
  char reversed[320] = {};
  int length = 0;
  while (!isZero(integerPart)) {
    std::uint32_t group = divideInPlace(integerPart, 1000000000U);
    for (int i = 0; i < 9; ++i) {
      reversed[length++] = static_cast<char>('0' + group % 10);
      group /= 10;
    }
  }
  while (length > 0 && reversed[length - 1] == '0') --length;
  for (int i = 0; i < length; ++i) expansion.integerDigits[i] = reversed[length - 1 - i];
  expansion.integerLength = length;
  return expansion;
}

// The next nine fraction digits: fraction = fraction * 10^9, and the bits
// that rise above fractionBits, fewer than 30 of them, are the digits.
void nextFractionChunk(ExactExpansion& expansion) {
  BigNumber& fraction = expansion.fraction;
  std::uint64_t carry = 0;
  for (int i = 0; i < fraction.used; ++i) {
    const std::uint64_t product = std::uint64_t{fraction.limb[i]} * 1000000000U + carry;
    fraction.limb[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) fraction.limb[fraction.used++] = static_cast<std::uint32_t>(carry);
  const int limbIndex = expansion.fractionBits / 32;
  const int bitIndex = expansion.fractionBits % 32;
  const std::uint64_t low = limbIndex < fraction.used ? fraction.limb[limbIndex] : 0;
  const std::uint64_t high = limbIndex + 1 < fraction.used ? fraction.limb[limbIndex + 1] : 0;
  auto chunk = static_cast<std::uint32_t>(((high << 32) | low) >> bitIndex);
  if (fraction.used > limbIndex) {
    fraction.limb[limbIndex] &= static_cast<std::uint32_t>((std::uint64_t{1} << bitIndex) - 1);
    fraction.used = limbIndex + 1;
    trim(fraction);
  }
  for (int i = 8; i >= 0; --i) {
    expansion.chunk[i] = static_cast<char>('0' + chunk % 10);
    chunk /= 10;
  }
  expansion.chunkRead = 0;
}

char nextFractionDigit(ExactExpansion& expansion) {
  if (expansion.chunkRead == 9) {
    if (isZero(expansion.fraction)) return '0';
    nextFractionChunk(expansion);
  }
  return expansion.chunk[expansion.chunkRead++];
}

char nextDigit(ExactExpansion& expansion) {
  if (expansion.integerRead < expansion.integerLength) return expansion.integerDigits[expansion.integerRead++];
  return nextFractionDigit(expansion);
}

// Rounds digits[0, count) up by one unit in the last place when the first
// dropped digit is 5 or more: at or past halfway, so ties go away from zero.
// Returns true when the carry ran out of digits (all nines became zeros).
bool roundUpIfHalfOrMore(char* digits, int count, char firstDropped) {
  if (firstDropped < '5') return false;
  for (int i = count - 1; i >= 0; --i) {
    // The analyser follows a path on which i runs past count; there is none.
    // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// The fast path: the digit stream cut after `fractionDigits` decimals, that is
// floor(|value| * 10^fractionDigits), whenever it fits in 64 bits. Exact, as
// the multiplication and the shift lose nothing the floor keeps.
__extension__ typedef unsigned __int128 UInt128;

bool truncatedStream(BinaryValue binary, int fractionDigits, std::uint64_t& stream) {
  if (fractionDigits < 0 || fractionDigits > 19) return false;
  UInt128 scaled = static_cast<UInt128>(binary.mantissa) * powersOfTen[fractionDigits];
  if (binary.exponent >= 0) {
    if (binary.exponent >= 64 || (scaled >> (64 - binary.exponent)) != 0) return false;
    scaled <<= binary.exponent;
  } else {
    scaled = binary.exponent <= -128 ? 0 : scaled >> -binary.exponent;
  }
  if ((scaled >> 64) != 0) return false;
  stream = static_cast<std::uint64_t>(scaled);
  return true;
}

}  // namespace

bool scaledToDecimalPlaces(double value, int decimals, std::uint64_t& rounded) {
  assert(std::isfinite(value) && decimals >= 0);
  std::uint64_t stream = 0;
  if (!truncatedStream(decompose(std::fabs(value)), decimals + 1, stream)) return false;
  // The digit after the last kept one decides; a 5 rounds up whatever
  // follows it, which makes an exact tie go away from zero.
  rounded = stream / 10 + (stream % 10 >= 5 ? 1 : 0);
  return true;
}

namespace {

bool fastSignificantDigits(double magnitude, int significant, DecimalDigits& result) {
  if (significant > 18) return false;
  const BinaryValue binary = decompose(magnitude);
  // The whole part's digits are known from the value's size; a fraction
  // below 1 shows its leading zeros in a first try and is then widened.
  const int wanted = significant + 1;
  int fractionDigits = 0;
  std::uint64_t stream = 0;
  if (magnitude < 1.0) {
    fractionDigits = wanted;
    if (!truncatedStream(binary, fractionDigits, stream)) return false;
    fractionDigits += wanted - decimalDigitCount(stream);
  } else {
    const auto wholePart = magnitude < 18446744073709551616.0 ? static_cast<std::uint64_t>(magnitude) : 0;
    if (wholePart == 0) return false;
    fractionDigits = wanted > decimalDigitCount(wholePart) ? wanted - decimalDigitCount(wholePart) : 0;
  }
  if (!truncatedStream(binary, fractionDigits, stream)) return false;
  char digits[20];
  const int length = wholeNumberDigits(stream, digits);
  if (length < wanted) return false;
  std::memcpy(result.digits, digits, static_cast<std::size_t>(significant));
  result.pointPosition = length - fractionDigits;
  if (roundUpIfHalfOrMore(result.digits, significant, digits[significant])) {
    result.digits[0] = '1';
    ++result.pointPosition;
  }
  return true;
}

bool fastDecimalPlaces(double magnitude, int decimals, DecimalDigits& result) {
  std::uint64_t kept = 0;
  if (!scaledToDecimalPlaces(magnitude, decimals, kept)) return false;
  // At least the decimals themselves, with zeros in front as needed.
  char digits[20];
  const int length = wholeNumberDigits(kept, digits);
  const int count = length > decimals ? length : decimals;
  std::memset(result.digits, '0', static_cast<std::size_t>(count - length));
  std::memcpy(result.digits + count - length, digits, static_cast<std::size_t>(length));
  result.count = count;
  result.pointPosition = count - decimals;
  return true;
}

}  // namespace

DecimalDigits roundToSignificantDigits(double value, int significant) {
  assert(std::isfinite(value));
  assert(significant >= 1 && significant <= DecimalDigits::maxDigits);
  DecimalDigits result;
  result.negative = std::signbit(value);
  result.count = significant;
  if (value == 0.0) {
    std::memset(result.digits, '0', static_cast<std::size_t>(significant));
    result.pointPosition = 1;
    return result;
  }
  const double magnitude = std::fabs(value);
  if (fastSignificantDigits(magnitude, significant, result)) return result;

  ExactExpansion expansion = expand(magnitude);
  int pointPosition = expansion.integerLength;
  char digit = nextDigit(expansion);
  while (digit == '0') {  // leading zeros of a fraction below 1
    --pointPosition;
    digit = nextDigit(expansion);
  }
  result.digits[0] = digit;
  for (int i = 1; i < significant; ++i) result.digits[i] = nextDigit(expansion);
  if (roundUpIfHalfOrMore(result.digits, significant, nextDigit(expansion))) {
    result.digits[0] = '1';
    ++pointPosition;
  }
  result.pointPosition = pointPosition;
  return result;
}

DecimalDigits roundToDecimalPlaces(double value, int decimals) {
  assert(std::isfinite(value));
  assert(decimals >= 0 && decimals <= DecimalDigits::maxDigits);
  DecimalDigits result;
  result.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (fastDecimalPlaces(magnitude, decimals, result)) return result;

  ExactExpansion expansion = expand(magnitude);
  // One place in front for a carry into a new leading digit.
  char* digits = result.digits + 1;
  const int count = expansion.integerLength + decimals;
  for (int i = 0; i < count; ++i) digits[i] = nextDigit(expansion);
  int integerLength = expansion.integerLength;
  if (roundUpIfHalfOrMore(digits, count, nextDigit(expansion))) {
    --digits;
    digits[0] = '1';
    ++integerLength;
  }
  result.count = integerLength + decimals;
  std::memmove(result.digits, digits, static_cast<std::size_t>(result.count));
  result.pointPosition = integerLength;
  return result;
}

}  // namespace vibcnt::program
