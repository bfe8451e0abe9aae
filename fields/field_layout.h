#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fields/decimal_digits.h"
#include "fields/field_renderers.h"

// The layouts of renderFixed and renderExponent, inline, so that a caller
// with fixed widths (the results rows) has them compiled for its fields.
// Every other caller takes them through field_renderers.h.
namespace vibcnt::detail {

// Fills `count` columns with c and returns the place after them. The fills
// of a field are a few columns: two overlapping stores of the width that
// fits cover them, cheaper than a call of the library's memset.
inline char* fill(char* out, int count, char c) {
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

// The exact paths, through the general digit generator.
void renderFixedFromDigits(double value, int width, int decimals, char* field);
void renderExponentFromDigits(double value, int width, int digits, char* field);

[[gnu::always_inline]] inline void renderFixedInline(double value, int width, int decimals, char* field) {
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
  char* const point = field + width - decimals - 1;
  if (!negative && (integerDigits > 0 || room < width)) {
    // The layout of zero, blanks, "0", the point and zeros, then the value's
    // digits over it: for a caller with fixed widths the layout is a few
    // stores of constants.
    fill(field, width - decimals - 2, ' ');
    point[-1] = '0';
    point[0] = '.';
    fill(point + 1, decimals, '0');
    writeDigitsBefore(field + width, fraction);
    writeDigitsBefore(point, integerPart);
    return;
  }
  // From the right edge: the decimals with their leading zeros, the point,
  // the integer digits.
  char* at = field + width - decimals;
  // The zeros with the library's memset, not fill: compiled for a caller's
  // constant widths, fill's wider stores would be kept for counts the
  // compiler cannot rule out (the zeros are never more than the decimals).
  std::memset(at, '0', static_cast<std::size_t>(writeDigitsBefore(field + width, fraction) - at));
  *--at = '.';
  at = writeDigitsBefore(at, integerPart);
  if (integerDigits == 0 && room < width) *--at = '0';
  if (negative) *--at = '-';
  fill(field, static_cast<int>(at - field), ' ');
}

[[gnu::always_inline]] inline void renderExponentInline(double value, int width, int digits, char* field) {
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
      if (!negative && room < width) {
        // The layout of zero, blanks, "0.", zeros and "E+00", then the
        // value's digits over it, as for the fixed form.
        char* const mantissa = field + width - 4 - digits;
        fill(field, width - digits - 6, ' ');
        mantissa[-2] = '0';
        mantissa[-1] = '.';
        fill(mantissa, digits, '0');
        field[width - 4] = 'E';
        field[width - 3] = '+';
        writeDigitsBefore(mantissa + wholeDigits, exact.whole);
        if (exact.half) mantissa[wholeDigits] = '5';
        field[width - 2] = static_cast<char>('0' + wholeDigits / 10);
        field[width - 1] = static_cast<char>('0' + wholeDigits % 10);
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

}  // namespace vibcnt::detail
