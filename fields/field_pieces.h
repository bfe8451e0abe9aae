#pragma once

#include <cstdint>

// The pieces every number field is laid out with: below both the layout of
// a field (field_layout.h) and the renderers that callers use
// (field_renderers.h).
namespace vibcnt::program {

// The pieces the renderers and every record of the program are laid out
// with. Each writes to `out` without a terminating NUL.

// Copies `length` characters of text to the right end of a field `width`
// wide, blanks to their left.
// requires 0 <= length <= width
void rightJustify(const char* text, int length, int width, char* field);

// Fills a field that its value does not fit.
void fillWithAsterisks(char* field, int width);

// A whole number's digits without blanks, "-" before a negative one; returns
// how many characters were written (at most 20).
//   0 -> "0"    -42 -> "-42"    1094 -> "1094"
int writeWholeNumber(std::int64_t value, char* out);

// An exponent part: "E", the sign ("+" for 0 and above) and the magnitude in
// `digits` digits with leading zeros; a magnitude that needs one digit more
// takes the place of the letter. Returns how many characters were written,
// digits + 2 either way.
//   (6, 2) -> "E+06"    (-119, 2) -> "-119"    (-2, 3) -> "E-002"
// requires digits >= 1 and a magnitude below 10 to the power (digits + 1)
int writeExponentPart(int exponent, int digits, char* out);

}  // namespace vibcnt::program
