#include "output/field_renderers.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "output/decimal_digits.h"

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

// Fills `count` columns with c and returns the place after them.
char* fill(char* out, int count, char c) {
  std::memset(out, c, static_cast<std::size_t>(count));
  return out + count;
}

// Lays out a body of `bodyLength` columns that `writeBody` writes, as
// layOutBody does, for a body whose length is known before it is written.
template <class WriteBody>
void layOutKnownBody(int bodyLength, bool negative, bool leadingZeroAllowed, int width, char* field,
                     WriteBody writeBody) {
  const int room = bodyLength + (negative ? 1 : 0);
  if (room > width) {
    fillWithAsterisks(field, width);
    return;
  }
  const bool leadingZero = leadingZeroAllowed && room < width;
  char* out = fill(field, width - room - (leadingZero ? 1 : 0), ' ');
  if (negative) *out++ = '-';
  if (leadingZero) *out++ = '0';
  writeBody(out);
}

}  // namespace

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
  assert(digits >= 1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  int limit = 10;
  for (int i = 1; i < digits; ++i) limit *= 10;
  assert(magnitude < limit * 10);
  const bool letter = magnitude < limit;
  char* at = out;
  if (letter) *at++ = 'E';
  *at++ = exponent < 0 ? '-' : '+';
  const int shown = letter ? digits : digits + 1;
  // Leading zeros, then the magnitude's own digits.
  const int own = magnitude == 0 ? 1 : decimalDigitCount(static_cast<std::uint64_t>(magnitude));
  at = fill(at, shown - own, '0');
  if (magnitude == 0) {
    *at++ = '0';
  } else {
    writeDigits(static_cast<std::uint64_t>(magnitude), own, at);
    at += own;
  }
  return static_cast<int>(at - out);
}

void renderInteger(std::int64_t value, int width, char* field) {
  assert(width >= 1);
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int digits = magnitude == 0 ? 1 : decimalDigitCount(magnitude);
  const int length = digits + (value < 0 ? 1 : 0);
  if (length > width) {
    fillWithAsterisks(field, width);
    return;
  }
  char* out = fill(field, width - length, ' ');
  if (value < 0) *out++ = '-';
  if (magnitude == 0) {
    *out = '0';
  } else {
    writeDigits(magnitude, digits, out);
  }
}

void renderFixed(double value, int width, int decimals, char* field) {
  assert(width >= 1);
  if (!std::isfinite(value)) {
    fillWithAsterisks(field, width);
    return;
  }
  // A whole number or a half needs no rounding at one decimal or more.
  HalfStep exact{};
  if (decimals >= 1 && asHalfStep(value, exact)) {
    const int integerDigits = decimalDigitCount(exact.whole);
    const bool negative = value < 0 && (exact.whole != 0 || exact.half);
    layOutKnownBody(integerDigits + 1 + decimals, negative, integerDigits == 0, width, field, [&](char* out) {
      writeDigits(exact.whole, integerDigits, out);
      out += integerDigits;
      *out++ = '.';
      if (exact.half) *out++ = '5';
      fill(out, exact.half ? decimals - 1 : decimals, '0');
    });
    return;
  }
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

void renderExponent(double value, int width, int digits, char* field) {
  assert(width >= 1);
  if (!std::isfinite(value)) {
    fillWithAsterisks(field, width);
    return;
  }
  const bool zero = value == 0.0;
  // A whole number or a half that has no more digits than the field shows
  // needs no rounding either.
  HalfStep exact{};
  if (asHalfStep(value, exact)) {
    const int wholeDigits = decimalDigitCount(exact.whole);
    const int significant = wholeDigits + (exact.half ? 1 : 0);
    if (significant <= digits) {
      char exponentPart[8];
      const int exponentLength = writeExponentPart(wholeDigits, 2, exponentPart);
      layOutKnownBody(1 + digits + exponentLength, value < 0 && !zero, true, width, field, [&](char* out) {
        *out++ = '.';
        writeDigits(exact.whole, wholeDigits, out);
        out += wholeDigits;
        if (exact.half) *out++ = '5';
        out = fill(out, digits - significant, '0');
        std::memcpy(out, exponentPart, static_cast<std::size_t>(exponentLength));
      });
      return;
    }
  }
  const DecimalDigits rounded = roundToSignificantDigits(value, digits);
  char body[DecimalDigits::capacity + 8];
  int length = 0;
  body[length++] = '.';
  std::memcpy(body + length, rounded.digits, static_cast<std::size_t>(digits));
  length += digits;
  length += writeExponentPart(zero ? 0 : rounded.pointPosition, 2, body + length);
  layOutBody(body, length, rounded.negative && !zero, true, width, field);
}

}  // namespace vibcnt
