#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vibcnt::program {

// The decimal digits of a finite double, correctly rounded at a chosen place.
//
// The digits come from the exact binary value of the double, not from its
// shortest decimal form: 0.1 is 0.1000000000000000055511151231257827...
// Rounding goes to the nearest candidate at the last kept digit, and a value
// exactly halfway between two candidates is rounded away from zero.
struct DecimalDigits {
  // More than the 309 integer digits of the largest double plus the most
  // decimals or significant digits a caller may ask for (maxDigits).
  static constexpr std::size_t capacity = 720;
  static constexpr int maxDigits = 400;

  bool negative;
  // The value is 0.d1 d2 ... dcount times 10 to the power pointPosition.
  int pointPosition;
  int count;
  char digits[capacity];
};

// Rounded to `significant` digits, the first of them not 0 (unless the value
// is zero, which gives `significant` zeros with pointPosition 1). A carry into
// a new leading digit raises pointPosition. For example, with 3 digits:
//   1094.0    -> "109", point 4        0.05     -> "500", point -1
//   0.0999999 -> "100", point 0        9995.0   -> "100", point 5 (a tie)
// requires 1 <= significant <= maxDigits
DecimalDigits roundToSignificantDigits(double value, int significant);

// 10 to the power i, for every power a 64-bit integer holds.
inline constexpr std::uint64_t powersOfTen[20] = {1ULL,
                                                  10ULL,
                                                  100ULL,
                                                  1000ULL,
                                                  10000ULL,
                                                  100000ULL,
                                                  1000000ULL,
                                                  10000000ULL,
                                                  100000000ULL,
                                                  1000000000ULL,
                                                  10000000000ULL,
                                                  100000000000ULL,
                                                  1000000000000ULL,
                                                  10000000000000ULL,
                                                  100000000000000ULL,
                                                  1000000000000000ULL,
                                                  10000000000000000ULL,
                                                  100000000000000000ULL,
                                                  1000000000000000000ULL,
                                                  10000000000000000000ULL};

// The number of decimal digits of a whole number without leading zeros:
// 1094 -> 4, 0 -> 0.
inline int decimalDigitCount(std::uint64_t n) {
  if (n == 0) return 0;
  // log10(2) is about 1233 / 4096: a first guess from the bit length, then
  // one comparison to settle it.
  const int guess = (64 - std::countl_zero(n)) * 1233 >> 12;
  return guess + (guess < 20 && n >= powersOfTen[guess] ? 1 : 0);
}

// Writes the decimal digits of a whole number (none for 0) so that they end
// just before `end`, and returns where they begin: a right-justified field
// is laid out from its right edge leftward.
inline char* writeDigitsBefore(char* end, std::uint64_t n) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const auto putPair = [&end](std::uint32_t pair) {
    const std::size_t at = std::size_t{2} * pair;
    end -= 2;
    end[0] = pairs[at];
    end[1] = pairs[at + 1];
  };
  while (n > 0xFFFFFFFFU) {
    putPair(static_cast<std::uint32_t>(n % 100));
    n /= 100;
  }
  auto rest = static_cast<std::uint32_t>(n);
  while (rest >= 100) {
    putPair(rest % 100);
    rest /= 100;
  }
  if (rest >= 10) {
    putPair(rest);
  } else if (rest > 0) {
    *--end = static_cast<char>('0' + rest);
  }
  return end;
}

// Writes the decimal digits of a whole number, `count` of them, the number
// decimalDigitCount gives (none for 0). Written in the header, as every
// field of every record calls it.
// requires count == decimalDigitCount(n)
inline void writeDigits(std::uint64_t n, int count, char* out) { writeDigitsBefore(out + count, n); }

// The decimal digits of a whole number, without leading zeros (none for 0),
// and their number: 1094 -> "1094", 4.
inline int wholeNumberDigits(std::uint64_t n, char* out) {
  const int count = decimalDigitCount(n);
  writeDigits(n, count, out);
  return count;
}

// The magnitude of a value that is a whole number or a half below 2^52, as
// every count of the program and every N(E) is. Such a value's decimal
// expansion is exact and short: the digits of `whole`, then a 5 for a half,
// with nothing to round.
struct HalfStep {
  std::uint64_t whole;
  bool half;
};

// True, with the magnitude in `step`, for such a value (both zeros
// included); false for any other, infinities and NaNs among them.
//   1094.0 -> {1094, false}    -2.5 -> {2, true}    0.25 -> false
inline bool asHalfStep(double value, HalfStep& step) {
  // Doubling is exact, and a double below 2^53 that equals its conversion
  // to an integer is that integer.
  const double twice = std::fabs(value) * 2.0;
  if (!(twice < 9007199254740992.0)) return false;
  const auto halves = static_cast<std::int64_t>(twice);
  if (static_cast<double>(halves) != twice) return false;
  step = {static_cast<std::uint64_t>(halves) >> 1, (halves & 1) != 0};
  return true;
}

// |value| times 10 to the power `decimals`, rounded to a whole number at
// the exact binary value, ties away from zero, when that number (and one
// digit more) fits 64 bits: the digits roundToDecimalPlaces gives, as one
// number. Otherwise false.
//   (200 * 0.002859f, 3) -> 572    (2.5, 0) -> 3    (-0.125, 2) -> 13
//   (1e300, 1) -> false
// requires a finite value and decimals >= 0
bool scaledToDecimalPlaces(double value, int decimals, std::uint64_t& rounded);

// Rounded to `decimals` places after the point: the integer part's digits
// without leading zeros (none when it rounds to 0), then exactly `decimals`
// digits. pointPosition is the number of integer digits. For example:
//   (200 * 0.002859f, 3) -> "572", point 0      (0.0005, 3)  -> "001", point 0
//   (9.9996, 3)          -> "10000", point 2    (2.5, 0)     -> "3", point 1
// requires 0 <= decimals <= maxDigits
DecimalDigits roundToDecimalPlaces(double value, int decimals);

}  // namespace vibcnt::program
