#include "fields/field_renderers.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "fields/decimal_digits.h"
#include "fields/field_layout.h"

namespace vibcnt {
namespace {

bool allZero(const DecimalDigits& rounded) {
  for (int i = 0; i < rounded.count; ++i) {
    if (rounded.digits[i] != '0') return false;
  }
  return true;
}

// Right-justifies a body: the "-" of a negative value, then, for a body that
// starts at its point, a "0" if a column is left for it, then blanks on the
// left. A body that does not fit with its sign gives asterisks.
void layOutBody(const char* body, int bodyLength, bool negative, bool leadingZeroAllowed, int width, char* field) {
  const int room = bodyLength + (negative ? 1 : 0);
  if (room > width) {
    fillWithAsterisks(field, width);
    return;
  }
  const bool leadingZero = leadingZeroAllowed && room < width;
  const int used = room + (leadingZero ? 1 : 0);
  rightJustify(body, bodyLength, width, field);
  char* const signAndZero = field + width - used;
  if (negative) signAndZero[0] = '-';
  if (leadingZero) signAndZero[negative ? 1 : 0] = '0';
}

}  // namespace

// The exact paths, out of line, so that their large buffers stay off the
// fast paths' frames.
void detail::renderFixedFromDigits(double value, int width, int decimals, char* field) {
  const DecimalDigits rounded = roundToDecimalPlaces(value, decimals);
  const bool negative = rounded.negative && !allZero(rounded);
  // The body is the integer digits, the point and the decimals.
  char body[DecimalDigits::capacity + 1];
  const int integerLength = rounded.pointPosition;
  std::memcpy(body, rounded.digits, static_cast<std::size_t>(integerLength));
  body[integerLength] = '.';
  std::memcpy(body + integerLength + 1, rounded.digits + integerLength, static_cast<std::size_t>(decimals));
  layOutBody(body, integerLength + 1 + decimals, negative, integerLength == 0, width, field);
}

void detail::renderExponentFromDigits(double value, int width, int digits, char* field) {
  const bool zero = value == 0.0;
  const DecimalDigits rounded = roundToSignificantDigits(value, digits);
  char body[DecimalDigits::capacity + 8];
  int length = 0;
  body[length++] = '.';
  std::memcpy(body + length, rounded.digits, static_cast<std::size_t>(digits));
  length += digits;
  length += writeExponentPart(zero ? 0 : rounded.pointPosition, 2, body + length);
  layOutBody(body, length, rounded.negative && !zero, true, width, field);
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

}  // namespace vibcnt
