/*
 * Renders numbers into fixed-width fields. renderFixed and renderExponent enter the inline
 * versions in field_layout.h, which come back to the two FromDigits functions here when a value
 * has no short integer form. Both routes end in layOutField, so sign, leading "0" and overflow are
 * decided alike.
 */
#include "fields/field_renderers.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "fields/decimal_digits.h"
#include "fields/field_layout.h"

namespace vibcnt::program {
namespace {

// True for no digits as well, as when 0.4 is rounded to 0 places.
bool allZero(const DecimalDigits& rounded) {
  for (int i = 0; i < rounded.count; ++i) {
    if (rounded.digits[i] != '0') return false;
  }
  return true;
}

}  // namespace

// The exact paths, out of line, so that their large buffers stay off the
// fast paths' frames.
void detail::renderFixedFromDigits(double value, int width, int decimals, char* field) {
  const DecimalDigits rounded = roundToDecimalPlaces(value, decimals);
  const int integerLength = rounded.pointPosition;
  // pointPosition splits one digit string in two: "10000" with point 2 becomes "10" and "000".
  layOutField({rounded.negative && !allZero(rounded), rounded.digits, integerLength, rounded.digits + integerLength,
               decimals, nullptr, 0},
              width, field);
}

void detail::renderExponentFromDigits(double value, int width, int digits, char* field) {
  const bool zero = value == 0.0;
  const DecimalDigits rounded = roundToSignificantDigits(value, digits);
  char exponent[8];
  // A zero has pointPosition 1, which would print as E+01, so its exponent is set to 0.
  const int exponentLength = writeExponentPart(zero ? 0 : rounded.pointPosition, 2, exponent);
  layOutField({rounded.negative && !zero, nullptr, 0, rounded.digits, digits, exponent, exponentLength}, width, field);
}

void renderInteger(std::int64_t value, int width, char* field) {
  assert(width >= 1);
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Measured before anything is written, so an oversized number never reaches left of the field:
  // -42 needs 3 columns.
  const int length = (magnitude == 0 ? 1 : decimalDigitCount(magnitude)) + (value < 0 ? 1 : 0);
  if (length > width) {
    fillWithAsterisks(field, width);
    return;
  }
  char* at = field + width;
  if (magnitude == 0) *--at = '0';
  at = writeDigitsBefore(at, magnitude);
  if (value < 0) *--at = '-';
  detail::fill(field, static_cast<int>(at - field), ' ');
}

void renderFixed(double value, int width, int decimals, char* field) {
  detail::renderFixedInline(value, width, decimals, field);
}

void renderExponent(double value, int width, int digits, char* field) {
  detail::renderExponentInline(value, width, digits, field);
}

}  // namespace vibcnt::program
