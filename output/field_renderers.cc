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

// Fills `count` columns with c and returns the place after them. The fills
// of a field are a few columns: two overlapping stores of the width that
// fits cover them, cheaper than a call of the library's memset.
char* fill(char* out, int count, char c) {
  const auto byte = static_cast<unsigned char>(c);
  char* const end = out + count;
  if (count >= 8) {
    const std::uint64_t eight = 0x0101010101010101ULL * byte;
    for (char* at = out; at < end - 8; at += 8) std::memcpy(at, &eight, sizeof eight);
    std::memcpy(end - 8, &eight, sizeof eight);
  } else if (count >= 4) {
    const std::uint32_t four = 0x01010101U * byte;
    std::memcpy(out, &four, sizeof four);
    std::memcpy(end - 4, &four, sizeof four);
  } else if (count >= 2) {
    const auto two = static_cast<std::uint16_t>(0x0101U * byte);
    std::memcpy(out, &two, sizeof two);
    std::memcpy(end - 2, &two, sizeof two);
  } else if (count == 1) {
    *out = c;
  }
  return end;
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

// The exact paths of renderFixed and renderExponent, through the general
// digit generator: out of line, so that their large buffers stay off the
// fast paths' frames.
[[gnu::noinline]] void renderFixedFromDigits(double value, int width, int decimals, char* field) {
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

[[gnu::noinline]] void renderExponentFromDigits(double value, int width, int digits, char* field) {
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
  fill(field, static_cast<int>(at - field), ' ');
}

void renderFixed(double value, int width, int decimals, char* field) {
  assert(width >= 1);
  if (!std::isfinite(value)) {
    fillWithAsterisks(field, width);
    return;
  }
  // Most values, every one of the program's, have their rounded digits in
  // 64-bit integers: the integer part, and the decimals as one number below
  // 10 to the power `decimals`.
  std::uint64_t integerPart = 0;
  std::uint64_t fraction = 0;
  HalfStep exact{};
  std::uint64_t scaled = 0;
  if (decimals >= 1 && decimals <= 18 && asHalfStep(value, exact)) {
    // A whole number or a half needs no rounding at all.
    integerPart = exact.whole;
    fraction = exact.half ? 5 * powersOfTen[decimals - 1] : 0;
  } else if (decimals <= 18 && scaledToDecimalPlaces(value, decimals, scaled)) {
    integerPart = scaled / powersOfTen[decimals];
    fraction = scaled % powersOfTen[decimals];
  } else {
    renderFixedFromDigits(value, width, decimals, field);
    return;
  }
  const int integerDigits = decimalDigitCount(integerPart);
  const bool negative = value < 0 && (integerPart != 0 || fraction != 0);
  const int room = integerDigits + 1 + decimals + (negative ? 1 : 0);
  if (room > width) {
    fillWithAsterisks(field, width);
    return;
  }
  // From the right edge: the decimals with their leading zeros, the point,
  // the integer digits.
  char* at = field + width - decimals;
  fill(at, static_cast<int>(writeDigitsBefore(field + width, fraction) - at), '0');
  *--at = '.';
  at = writeDigitsBefore(at, integerPart);
  if (integerDigits == 0 && room < width) *--at = '0';
  if (negative) *--at = '-';
  fill(field, static_cast<int>(at - field), ' ');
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
      // "E", the sign and two digits: the exponent is the whole part's
      // digit count, at most 16 here.
      const bool negative = value < 0 && !zero;
      const int room = 1 + digits + 4 + (negative ? 1 : 0);
      if (room > width) {
        fillWithAsterisks(field, width);
        return;
      }
      // From the right edge: the exponent part, the zeros after the
      // digits, the digits, the point.
      char* at = field + width - 4;
      at[0] = 'E';
      at[1] = '+';
      at[2] = static_cast<char>('0' + wholeDigits / 10);
      at[3] = static_cast<char>('0' + wholeDigits % 10);
      at -= digits - significant;
      fill(at, digits - significant, '0');
      if (exact.half) *--at = '5';
      at = writeDigitsBefore(at, exact.whole);
      *--at = '.';
      if (room < width) *--at = '0';
      if (negative) *--at = '-';
      fill(field, static_cast<int>(at - field), ' ');
      return;
    }
  }
  renderExponentFromDigits(value, width, digits, field);
}

}  // namespace vibcnt
