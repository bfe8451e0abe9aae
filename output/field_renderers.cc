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

// The digits of a value whose magnitude is a whole number or a half below
// 2^52: such a value's decimal expansion is exact and short, so no digit
// generator is needed and nothing is rounded. Every count of the program is
// one, and every N(E). The digits have no leading zeros, a half adds a
// final 5, and the value is 0.d1 d2 ... dcount times 10 to the power
// pointPosition, as in DecimalDigits: 1094 -> "1094", point 4;
// 2.5 -> "25", point 1; 0.5 -> "5", point 0; 0 -> "", point 0.
struct HalfStepDigits {
  char digits[21];
  int count;
  int pointPosition;
};

bool halfStepDigits(double value, HalfStepDigits& out) {
  // Doubling is exact, and a double below 2^53 that equals its conversion
  // to an integer is that integer.
  const double twice = std::fabs(value) * 2.0;
  if (!(twice < 9007199254740992.0)) return false;
  const auto halves = static_cast<std::uint64_t>(twice);
  if (static_cast<double>(halves) != twice) return false;
  out.pointPosition = wholeNumberDigits(halves >> 1, out.digits);
  out.count = out.pointPosition;
  if ((halves & 1) != 0) out.digits[out.count++] = '5';
  return true;
}

// Writes count zeros and returns the place after them.
char* writeZeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

}  // namespace

bool renderHalfStepCountText(double count, int fixedDigits, char* text, int& length) {
  HalfStepDigits exact{};
  if (count == 0.0 || !halfStepDigits(count, exact) || exact.count > fixedDigits) return false;
  char* out = text;
  if (count < 0) *out++ = '-';
  if (exact.pointPosition == 0) *out++ = '0';
  std::memcpy(out, exact.digits, static_cast<std::size_t>(exact.pointPosition));
  out += exact.pointPosition;
  *out++ = '.';
  const int decimals = exact.count - exact.pointPosition;
  std::memcpy(out, exact.digits + exact.pointPosition, static_cast<std::size_t>(decimals));
  out = writeZeros(out + decimals, fixedDigits - exact.pointPosition - decimals);
  length = static_cast<int>(out - text);
  return true;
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
  assert(digits >= 1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  const bool letter = magnitude < limit;
  const int shown = letter ? digits : digits + 1;
  assert(magnitude < limit * 10);
  int length = 0;
  if (letter) out[length++] = 'E';
  out[length++] = exponent < 0 ? '-' : '+';
  int rest = magnitude;
  for (int i = shown; i > 0; --i) {
    out[length + i - 1] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return length + shown;
}

void renderInteger(std::int64_t value, int width, char* field) {
  assert(width >= 1);
  char text[20];
  const int length = writeWholeNumber(value, text);
  if (length > width) {
    fillWithAsterisks(field, width);
    return;
  }
  rightJustify(text, length, width, field);
}

void renderFixed(double value, int width, int decimals, char* field) {
  assert(width >= 1);
  if (!std::isfinite(value)) {
    fillWithAsterisks(field, width);
    return;
  }
  HalfStepDigits exact{};
  if (decimals >= 1 && decimals <= DecimalDigits::maxDigits && halfStepDigits(value, exact)) {
    char body[DecimalDigits::maxDigits + 24];
    std::memcpy(body, exact.digits, static_cast<std::size_t>(exact.pointPosition));
    char* out = body + exact.pointPosition;
    *out++ = '.';
    const int halfDigit = exact.count - exact.pointPosition;
    std::memcpy(out, exact.digits + exact.pointPosition, static_cast<std::size_t>(halfDigit));
    out = writeZeros(out + halfDigit, decimals - halfDigit);
    layOutBody(body, static_cast<int>(out - body), value < 0 && exact.count > 0, exact.pointPosition == 0, width,
               field);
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
  HalfStepDigits exact{};
  if (digits <= DecimalDigits::maxDigits && halfStepDigits(value, exact) && exact.count <= digits) {
    char body[DecimalDigits::maxDigits + 8];
    body[0] = '.';
    std::memcpy(body + 1, exact.digits, static_cast<std::size_t>(exact.count));
    char* out = writeZeros(body + 1 + exact.count, digits - exact.count);
    out += writeExponentPart(zero ? 0 : exact.pointPosition, 2, out);
    layOutBody(body, static_cast<int>(out - body), value < 0 && !zero, true, width, field);
    return;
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
