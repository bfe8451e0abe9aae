#include "output/field_renderers.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "output/decimal_digits.h"

namespace {

bool allZero(const DecimalDigits& r) {
  for (int i = 0; i < r.count; ++i) {
    if (r.digits[i] != '0') return false;
  }
  return true;
}

void fillWith(char* field, int width, char c) { std::memset(field, c, static_cast<std::size_t>(width)); }

// Right-justifies a body: the "-" of a negative value, then, for a body that
// starts at its point, a "0" if a column is left for it, then blanks on the
// left. Returns false if the body and its sign do not fit.
bool layOutBody(const char* body, int bodyLength, bool negative, bool leadingZeroAllowed, int width, char* field) {
  const int room = bodyLength + (negative ? 1 : 0);
  if (room > width) return false;
  const bool leadingZero = leadingZeroAllowed && room < width;
  const int used = room + (leadingZero ? 1 : 0);
  char* out = field;
  fillWith(out, width - used, ' ');
  out += width - used;
  if (negative) *out++ = '-';
  if (leadingZero) *out++ = '0';
  std::memcpy(out, body, static_cast<std::size_t>(bodyLength));
  return true;
}

}  // namespace

void renderInteger(std::int64_t value, int width, char* field) {
  assert(width >= 1);
  // The magnitude in unsigned arithmetic, so the most negative value needs no care.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char text[21];
  int length = 0;
  if (value < 0) text[length++] = '-';
  const int digits = wholeNumberDigits(magnitude, text + length);
  if (digits == 0) text[length++] = '0';
  length += digits;
  if (length > width) {
    fillWith(field, width, '*');
    return;
  }
  fillWith(field, width - length, ' ');
  std::memcpy(field + width - length, text, static_cast<std::size_t>(length));
}

void renderFixed(double value, int width, int decimals, char* field) {
  assert(width >= 1);
  if (!std::isfinite(value)) {
    fillWith(field, width, '*');
    return;
  }
  const DecimalDigits r = roundToDecimalPlaces(value, decimals);
  const bool negative = r.negative && !allZero(r);
  // The body is the integer digits, the point and the decimals.
  char body[DecimalDigits::capacity + 1];
  const int integerLength = r.pointPosition;
  std::memcpy(body, r.digits, static_cast<std::size_t>(integerLength));
  body[integerLength] = '.';
  std::memcpy(body + integerLength + 1, r.digits + integerLength, static_cast<std::size_t>(decimals));
  const int bodyLength = integerLength + 1 + decimals;
  if (!layOutBody(body, bodyLength, negative, integerLength == 0, width, field)) {
    fillWith(field, width, '*');
  }
}

void renderExponent(double value, int width, int digits, char* field) {
  assert(width >= 1);
  if (!std::isfinite(value)) {
    fillWith(field, width, '*');
    return;
  }
  const DecimalDigits r = roundToSignificantDigits(value, digits);
  const bool zero = value == 0.0;
  const bool negative = r.negative && !zero;
  const int exponent = zero ? 0 : r.pointPosition;

  char body[DecimalDigits::capacity + 8];
  int length = 0;
  body[length++] = '.';
  std::memcpy(body + length, r.digits, static_cast<std::size_t>(digits));
  length += digits;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // Writes the exponent in the form E[+-]dd, or [+-]ddd past two digits.
  if (magnitude <= 99) body[length++] = 'E';
  body[length++] = exponent < 0 ? '-' : '+';
  if (magnitude > 99) body[length++] = static_cast<char>('0' + magnitude / 100);
  body[length++] = static_cast<char>('0' + magnitude / 10 % 10);
  body[length++] = static_cast<char>('0' + magnitude % 10);
  if (!layOutBody(body, length, negative, true, width, field)) fillWith(field, width, '*');
}
