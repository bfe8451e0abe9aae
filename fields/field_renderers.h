#pragma once

#include <cstdint>

#include "fields/field_pieces.h"

namespace vibcnt::program {

// Fixed-width numeric fields, right-justified and filled with blanks on the
// left, "." as the decimal point whatever the locale. Each writes exactly
// `width` characters to `field` (no terminating NUL). A value that does not
// fit fills the field with asterisks. Digits are rounded from the exact
// binary value, ties away from zero. A value that rounds to zero is written
// without a sign. Infinities and NaNs have no digits to show and fill the
// field with asterisks too.

// A whole number in decimal, "-" before a negative one.
//   (500, 12) -> "         500"     (-42, 4) -> " -42"     (12345, 4) -> "****"
// requires width >= 1
void renderInteger(std::int64_t value, int width, char* field);

// `decimals` places after the point. An integer part of 0 is written as "0"
// when a column is left for it; a negative value that exactly fills the field
// gives that column to the "-".
//   (0.0, 9, 1)            -> "      0.0"
//   (0.5717999767512083, 9, 3) -> "    0.572"
//   (-0.25, 5, 2)          -> "-0.25"       (-0.25, 4, 2) -> "-.25"
//   (2.5, 3, 0)            -> " 3."          (0.125, 5, 2) -> " 0.13"  (ties away)
//   (123456.0, 6, 1)       -> "******"
// requires width >= 1 and 0 <= decimals <= DecimalDigits::maxDigits
void renderFixed(double value, int width, int decimals, char* field);

// The form 0.d1...dn followed by an exponent part: "E", the sign and two
// digits for exponents from -99 to 99, otherwise the sign and three digits
// without the letter. The "0" before the point follows the rule of renderFixed.
//   (0.0, 15, 7)      -> "  0.0000000E+00"    (547.0, 15, 7) -> "  0.5470000E+03"
//   (730271.0, 15, 7) -> "  0.7302710E+06"    (1e-120, 12, 3) -> "   0.100-119"
//   (-0.5, 13, 7)     -> "-.5000000E+00"      (0.5, 11, 7)    -> "***********"
// requires width >= 1 and 1 <= digits <= DecimalDigits::maxDigits
void renderExponent(double value, int width, int digits, char* field);

}  // namespace vibcnt::program
