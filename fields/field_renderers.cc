#include "fields/field_renderers.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "fields/decimal_digits.h"
#include "fields/field_layout.h"

namespace vibcnt::program {
namespace {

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
  layOutField({rounded.negative && !allZero(rounded), rounded.digits, integerLength, rounded.digits + integerLength,
               decimals, nullptr, 0},
              width, field);
}

void detail::renderExponentFromDigits(double value, int width, int digits, char* field) {
  const bool zero = value == 0.0;
  const DecimalDigits rounded = roundToSignificantDigits(value, digits);
  char exponent[8];
  const int exponentLength = writeExponentPart(zero ? 0 : rounded.pointPosition, 2, exponent);
  layOutField({rounded.negative && !zero, nullptr, 0, rounded.digits, digits, exponent, exponentLength}, width, field);
}

void rightJustify(const char* text, int length, int width, char* field) {
  assert(0 <= length && length <= width);
  std::memset(field, ' ', static_cast<std::size_t>(width - length));
  std::memcpy(field + width - length, text, static_cast<std::size_t>(length));
}

void fillWithAsterisks(char* field, int width) { std::memset(field, '*', static_cast<std::size_t>(width)); }

int writeWholeNumber(std::int64_t value, char* out) {
  // The magnitude in unsigned arithmetic, so the most negative value needs no care.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  int length = 0;
  if (value < 0) out[length++] = '-';
  const int digits = wholeNumberDigits(magnitude, out + length);
  if (digits == 0) out[length++] = '0';
  return length + digits;
}

int writeExponentPart(int exponent, int digits, char* out) {
  assert(digits >= 1 && digits <= 18);
  auto magnitude = static_cast<std::uint64_t>(exponent < 0 ? -static_cast<std::int64_t>(exponent) : exponent);
  assert(magnitude < powersOfTen[digits + 1]);
  const bool letter = magnitude < powersOfTen[digits];
  char* at = out;
  if (letter) *at++ = 'E';
  *at++ = exponent < 0 ? '-' : '+';
  // The magnitude's digits from the right, leading zeros included.
  const int shown = letter ? digits : digits + 1;
  for (int place = shown - 1; place >= 0; --place) {
    at[place] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  return static_cast<int>(at + shown - out);
}

void renderInteger(std::int64_t value, int width, char* field) {
  assert(width >= 1);
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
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
