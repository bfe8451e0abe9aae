#pragma once

#include <cstddef>
#include <cstdint>

namespace vibcnt {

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

// The decimal digits of a whole number, without leading zeros (none for 0),
// and their number: 1094 -> "1094", 4.
int wholeNumberDigits(std::uint64_t n, char* out);

// How many digits wholeNumberDigits writes: 1094 -> 4, 0 -> 0.
int decimalDigitCount(std::uint64_t n);

// The same digits when their number is known already.
// requires count == decimalDigitCount(n)
void writeDigits(std::uint64_t n, int count, char* out);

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
bool asHalfStep(double value, HalfStep& step);

// Rounded to `decimals` places after the point: the integer part's digits
// without leading zeros (none when it rounds to 0), then exactly `decimals`
// digits. pointPosition is the number of integer digits. For example:
//   (200 * 0.002859f, 3) -> "572", point 0      (0.0005, 3)  -> "001", point 0
//   (9.9996, 3)          -> "10000", point 2    (2.5, 0)     -> "3", point 1
// requires 0 <= decimals <= maxDigits
DecimalDigits roundToDecimalPlaces(double value, int decimals);

}  // namespace vibcnt
