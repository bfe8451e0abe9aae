#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vibcnt/api.h"

// Exact decimal numbers: the numbers a molecule is given in, held as the
// user wrote them so that rounding a level to cells is exact.
namespace vibcnt {

// A decimal number held exactly as a whole number of units of 10^-18: every
// decimal with at most 18 digits after the point and a magnitude below
// 1.7 * 10^20 (2^127 units). 111, 0.01 and 1e-18 are held exactly; 1e-19,
// 0.1234567890123456789 and 1e21 are not, and are refused where they are
// read, never rounded.
class Decimal {
 public:
  __extension__ typedef __int128 Units;
  static constexpr int fractionDigits = 18;
  static constexpr Units unitsPerOne = 1'000'000'000'000'000'000;

  constexpr Decimal() = default;
  // The number `text` is, read as parseDecimal reads it; throws
  // std::invalid_argument with refusalOf's reason ("the number 1,5 is not a
  // number") for a text that is none or that a Decimal cannot hold exactly.
  //   Decimal("2782.5")   Decimal("1e-3")
  VIBCNT_API explicit Decimal(std::string_view text);
  // requires |whole| * 10^18 fits in Units (every std::int64_t does)
  constexpr explicit Decimal(std::int64_t whole) : units_(static_cast<Units>(whole) * unitsPerOne) {}
  static constexpr Decimal fromUnits(Units units) {
    Decimal number;
    number.units_ = units;
    return number;
  }
  constexpr Units units() const { return units_; }

  friend constexpr bool operator==(Decimal, Decimal) = default;
  friend constexpr auto operator<=>(Decimal a, Decimal b) { return a.units_ <=> b.units_; }

 private:
  Units units_ = 0;
};

// How a text read as a number fared.
enum class DecimalStatus {
  ok,
  notANumber,  // not a number in the form strtod reads, or more than one
  notFinite,   // an infinity or a NaN
  notExact,    // a number, but not one a Decimal holds exactly
};

struct ParsedDecimal {
  DecimalStatus status;
  Decimal value;  // the number, when status is ok
};

// Reads the whole of `text` as one number, in the forms C's strtod reads in
// the "C" locale: an optional sign, then digits with an optional point and
// an optional exponent (e or E), or a hexadecimal form (0x, hex digits, an
// optional point and an optional binary exponent p), or inf, infinity, nan.
// No blanks around it.
//   "111" -> 111   "0.01" -> 0.01   "3e4" -> 30000   "0x1.8p1" -> 3
//   "-2.5E-1" -> -0.25   "inf" -> notFinite   "1e-19" -> notExact
//   "1,5" and "" -> notANumber
VIBCNT_API ParsedDecimal parseDecimal(std::string_view text);

// Why a text read as `what` is refused, for a status other than ok: one
// line, with the text as quotedText shows it.
//   (notFinite, "inf", "wavenumber") -> "the wavenumber inf is not finite"
//   (notANumber, "1,5", "cell") -> "the cell 1,5 is not a number"
//   (notExact, "1e-19", "level") -> "the level 1e-19 is not held exactly (at
//     most 18 digits after the point, and below 1.7e20)"
VIBCNT_API std::string refusalOf(DecimalStatus status, std::string_view text, std::string_view what);

// Text of the input as a message quotes it, safe to show on a terminal: at
// most the first 64 bytes of it, then "…" where it was longer, and every
// byte outside 0x20 to 0x7E (NUL, escape, each byte of a UTF-8 character)
// written as \xNN.
//   "1,5" -> "1,5"   "\x1b]0;x\x07" -> "\x1b]0;x\x07" (as those 14 characters)
//   a 10 MB number -> its first 64 bytes and "…"
VIBCNT_API std::string quotedText(std::string_view text);

// A file's name or path as a message shows it: every byte outside 0x20 to
// 0x7E as \xNN, as quotedText writes it, and a name of more than 64 bytes
// cut in its middle, so that the file's own name at its end stays in view.
//   "water.log" -> "water.log"   "a\x1b[2Jb" -> "a\x1b[2Jb" (as 9 characters)
//   a 200-byte path -> its first 20 bytes, "…", its last 44
VIBCNT_API std::string quotedName(std::string_view name);

// The shortest decimal that is exactly the number: no exponent, no trailing
// zeros after the point, no point for a whole number.
//   111 -> "111"   0.01 -> "0.01"   -0.25 -> "-0.25"   0 -> "0"
VIBCNT_API std::string toString(Decimal number);

// a * b where a Decimal holds it exactly; none where it does not.
//   1000 * 0.9613 -> 961.3   0.1 * 0.1 -> 0.01   1e-10 * 1e-10 -> none
VIBCNT_API std::optional<Decimal> exactProduct(Decimal a, Decimal b);

// The double nearest to the number (ties to even), as from_chars gives.
VIBCNT_API double toDouble(Decimal number);

// The number as a whole number from `low` to `high`; none where it is not
// whole or lies outside (a degeneracy, a symmetry number, a fold).
//   3 in 1 ... 10 -> 3   2.5 -> none   0 in 1 ... 10 -> none   11 -> none
VIBCNT_API std::optional<std::int64_t> wholeNumberOf(Decimal number, std::int64_t low, std::int64_t high);

}  // namespace vibcnt
