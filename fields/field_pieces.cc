/*
 * Writes the small parts of a number field into buffers the caller supplies. The two fillers write
 * exactly `width` characters, while the two number writers return the length they wrote, so the
 * caller can place what follows.
 */
#include "fields/field_pieces.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "fields/decimal_digits.h"

namespace vibcnt::program {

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
  // wholeNumberDigits writes nothing for 0, so the lone "0" is added and counted here.
  if (digits == 0) out[length++] = '0';
  return length + digits;
}

int writeExponentPart(int exponent, int digits, char* out) {
  assert(digits >= 1 && digits <= 18);
  // Widened to 64 bits before negating, because the most negative int has no positive int
  // counterpart.
  auto magnitude = static_cast<std::uint64_t>(exponent < 0 ? -static_cast<std::int64_t>(exponent) : exponent);
  assert(magnitude < powersOfTen[digits + 1]);
  // With 2 digits, 99 keeps the letter ("E+99") and 100 drops it ("+100"): four characters either
  // way.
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

}  // namespace vibcnt::program
