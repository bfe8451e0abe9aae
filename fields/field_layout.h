#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fields/decimal_digits.h"
#include "fields/field_pieces.h"

// The one layout of every number field, and renderFixed and renderExponent
// inline, so that a caller with fixed widths (the results rows) has them
// compiled for its fields. Every other caller takes them through
// field_renderers.h, which is built on this.
namespace vibcnt::program::detail {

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

// Copies the few characters of a part. A field's parts are short: a loop
// here is cheaper than a call of the library's memcpy for each.
inline void copyShort(char* to, const char* from, int count) {
  for (int k = 0; k < count; ++k) to[k] = from[k];
}

// A number field's parts, as every path makes them: its sign, the digits
// before the point (none for an integer part of 0), the digits after it,
// and the exponent part of an exponent form ("E+03", "-119"; none for the
// fixed form). The texts are not NUL-terminated.
struct FieldParts {
  bool negative;
  const char* integerDigits;
  int integerLength;
  const char* fractionDigits;
  int fractionLength;
  const char* exponentPart;
  int exponentLength;
};

// Lays the parts out right-justified in `width` columns, blanks to their
// left: the "-" of a negative value, the integer digits or, where there are
// none, a "0" when a column is left for it (a negative value that exactly
// fills the field gives that column to the "-"), the point, the fraction
// digits and the exponent part. Parts that do not fit, sign included, fill
// the field with asterisks. The only place the leading "0" is decided.
//   {+, "", "572"}, 9           -> "    0.572"
//   {-, "", "25"}, 5 -> "-0.25"     {-, "", "25"}, 4 -> "-.25"
//   {+, "", "5470000", "E+03"}, 15 -> "  0.5470000E+03"
//   {+, "1234567", "0"}, 6      -> "******"
[[gnu::always_inline]] inline void layOutField(const FieldParts& parts, int width, char* field) {
  const int room = (parts.negative ? 1 : 0) + parts.integerLength + 1 + parts.fractionLength + parts.exponentLength;
  if (room > width) {
    fillWithAsterisks(field, width);
    return;
  }
  char* at = field + width - parts.exponentLength;
  copyShort(at, parts.exponentPart, parts.exponentLength);
  at -= parts.fractionLength;
  copyShort(at, parts.fractionDigits, parts.fractionLength);
  *--at = '.';
  at -= parts.integerLength;
  copyShort(at, parts.integerDigits, parts.integerLength);
  if (parts.integerLength == 0 && room < width) *--at = '0';
  if (parts.negative) *--at = '-';
  fill(field, static_cast<int>(at - field), ' ');
}

// `count` digits of a whole number below 10 to the power `count`, with
// leading zeros, ending just before `end`; returns where they begin.
inline char* writeDigitsWithZeros(char* end, std::uint64_t n, int count) {
  char* const begin = end - count;
  std::memset(begin, '0', static_cast<std::size_t>(writeDigitsBefore(end, n) - begin));
  return begin;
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
  char integerDigits[20];
  char fractionDigits[18];
  const int integerLength = decimalDigitCount(integerPart);
  writeDigits(integerPart, integerLength, integerDigits);
  writeDigitsWithZeros(fractionDigits + decimals, fraction, decimals);
  const bool negative = value < 0 && (integerPart != 0 || fraction != 0);
  layOutField({negative, integerDigits, integerLength, fractionDigits, decimals, nullptr, 0}, width, field);
}

[[gnu::always_inline]] inline void renderExponentInline(double value, int width, int digits, char* field) {
  assert(width >= 1);
  if (!std::isfinite(value)) {
    fillWithAsterisks(field, width);
    return;
  }
  // A whole number or a half that has no more digits than the field shows
  // needs no rounding either: its digits, a 5 for the half, zeros to fill,
  // and the whole part's digit count (at most 16) as the exponent.
  HalfStep exact{};
  if (digits <= 18 && asHalfStep(value, exact)) {
    const int wholeDigits = decimalDigitCount(exact.whole);
    if (wholeDigits + (exact.half ? 1 : 0) <= digits) {
      char mantissa[18];
      std::memset(mantissa, '0', static_cast<std::size_t>(digits));
      writeDigits(exact.whole, wholeDigits, mantissa);
      if (exact.half) mantissa[wholeDigits] = '5';
      char exponent[4];
      const int exponentLength = writeExponentPart(wholeDigits, 2, exponent);
      const bool negative = value < 0 && value != 0.0;
      layOutField({negative, nullptr, 0, mantissa, digits, exponent, exponentLength}, width, field);
      return;
    }
  }
  renderExponentFromDigits(value, width, digits, field);
}

}  // namespace vibcnt::program::detail
