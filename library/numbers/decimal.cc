#include "vibcnt/decimal.h"

#include "library/numbers/wide_integer.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace vibcnt {
namespace {

using Units = Decimal::Units;
__extension__ typedef unsigned __int128 Magnitude;

// The largest magnitude a Decimal holds: 2^127 - 1 units.
constexpr Magnitude largestUnits = (Magnitude{1} << 127) - 1;

// Whether text begins with `word` (lower case), in any case.
bool startsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

// "nan" may be followed by a parenthesised run of letters, digits and _.
bool isNanForm(std::string_view text) {
  if (!startsWithWord(text, "nan")) return false;
  std::string_view rest = text.substr(3);
  if (rest.empty()) return true;
  if (rest.front() != '(' || rest.back() != ')') return false;
  for (char c : rest.substr(1, rest.size() - 2)) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
  }
  return true;
}

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The significant digits of a mantissa as a whole number, and the power of
// the base by which the text's value differs from it. Leading zeros are
// dropped; trailing zeros move into the power, so "1500.00" is 15 * 10^2.
struct Mantissa {
  bool ok = false;   // at least one digit, and nothing but digits and one point
  bool fits = true;  // the significant digits fit 128 bits
  Magnitude digits = 0;
  long long power = 0;     // of the base, one per digit
  std::size_t length = 0;  // characters read
};

Mantissa readMantissa(std::string_view text, bool hex) {
  Mantissa mantissa;
  const unsigned base = hex ? 16 : 10;
  bool seenDigit = false;
  bool seenPoint = false;
  long long pendingZeros = 0;  // zeros after the last nonzero digit, not yet multiplied in
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (seenPoint) break;
      seenPoint = true;
      continue;
    }
    const int value = digitValue(c, hex);
    if (value < 0) break;
    seenDigit = true;
    if (seenPoint) --mantissa.power;
    if (value == 0) {
      // Zeros before the first significant digit count for nothing.
      if (mantissa.digits != 0) ++pendingZeros;
      continue;
    }
    for (; pendingZeros > 0; --pendingZeros) {
      if (__builtin_mul_overflow(mantissa.digits, base, &mantissa.digits)) mantissa.fits = false;
    }
    if (__builtin_mul_overflow(mantissa.digits, base, &mantissa.digits) ||
        __builtin_add_overflow(mantissa.digits, static_cast<Magnitude>(value), &mantissa.digits)) {
      mantissa.fits = false;
    }
  }
  // Trailing zeros shift the significant digits by the base each; those
  // of a fraction were counted down as they were read.
  mantissa.power += pendingZeros;
  mantissa.ok = seenDigit;
  mantissa.length = i;
  return mantissa;
}

// Reads an optional sign and decimal digits, saturating far beyond any
// exponent that could still make a Decimal.
bool readExponent(std::string_view text, long long& exponent) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  exponent = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
  }
  if (negative) exponent = -exponent;
  return true;
}

// digits * 10^power10 * 2^power2 as units, if it is a whole number of
// units that fits.
std::optional<Magnitude> toUnits(Magnitude digits, long long power10, long long power2) {
  if (digits == 0) return Magnitude{0};
  power10 += Decimal::fractionDigits;
  // Fold the factors of two into powers of ten and of five: 2^-k = 5^k / 10^k.
  long long power5 = 0;
  for (; power2 < 0 && digits % 2 == 0; ++power2) digits /= 2;
  if (power2 < 0) {
    power5 = -power2;
    power10 += power2;
  } else {
    for (; power2 > 0; --power2) {
      if (__builtin_mul_overflow(digits, 2u, &digits)) return std::nullopt;
    }
  }
  for (; power5 > 0; --power5) {
    if (__builtin_mul_overflow(digits, 5u, &digits)) return std::nullopt;
  }
  for (; power10 > 0; --power10) {
    if (__builtin_mul_overflow(digits, 10u, &digits)) return std::nullopt;
  }
  for (; power10 < 0; ++power10) {
    if (digits % 10 != 0) return std::nullopt;
    digits /= 10;
  }
  if (digits > largestUnits) return std::nullopt;
  return digits;
}

}  // namespace

ParsedDecimal parseDecimal(std::string_view text) {
  const ParsedDecimal notANumber{DecimalStatus::notANumber, {}};
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  const bool infinity =
      (rest.size() == 3 && startsWithWord(rest, "inf")) || (rest.size() == 8 && startsWithWord(rest, "infinity"));
  if (infinity || isNanForm(rest)) return {DecimalStatus::notFinite, {}};

  const bool hex = rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
  if (hex) rest.remove_prefix(2);
  const Mantissa mantissa = readMantissa(rest, hex);
  if (!mantissa.ok) return notANumber;
  rest.remove_prefix(mantissa.length);
  long long exponent = 0;
  if (!rest.empty()) {
    const char marker = static_cast<char>(std::tolower(static_cast<unsigned char>(rest.front())));
    if (marker != (hex ? 'p' : 'e') || !readExponent(rest.substr(1), exponent)) return notANumber;
  }
  if (!mantissa.fits) return {DecimalStatus::notExact, {}};
  // A hexadecimal digit is four binary places.
  const std::optional<Magnitude> units = hex ? toUnits(mantissa.digits, 0, exponent + 4 * mantissa.power)
                                             : toUnits(mantissa.digits, exponent + mantissa.power, 0);
  if (!units) return {DecimalStatus::notExact, {}};
  const auto magnitude = static_cast<Units>(*units);
  return {DecimalStatus::ok, Decimal::fromUnits(negative ? -magnitude : magnitude)};
}

Decimal::Decimal(std::string_view text) {
  const ParsedDecimal parsed = parseDecimal(text);
  if (parsed.status != DecimalStatus::ok) throw std::invalid_argument(refusalOf(parsed.status, text, "number"));
  units_ = parsed.value.units();
}

std::optional<Decimal> exactProduct(Decimal a, Decimal b) {
  const Units x = a.units();
  const Units y = b.units();
  const auto magnitude = [](Units u) {
    return u < 0 ? Magnitude{0} - static_cast<Magnitude>(u) : static_cast<Magnitude>(u);
  };
  // units(a * b) = x * y / 10^18, which must be whole and below 2^127.
  const detail::Wide256 product = detail::Wide256::product(magnitude(x), magnitude(y));
  detail::Wide256 quotient;
  detail::Wide256 remainder;
  product.divide(detail::Wide256::of(static_cast<Magnitude>(Decimal::unitsPerOne)), quotient, remainder);
  if (!(remainder == detail::Wide256{}) || quotient.high != 0 || quotient.low > largestUnits) return std::nullopt;
  const auto units = static_cast<Units>(quotient.low);
  return Decimal::fromUnits((x < 0) != (y < 0) ? -units : units);
}

namespace {

constexpr std::size_t shownBytes = 64;

void appendEscaped(std::string& shown, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte <= 0x7E) {
      shown += c;
      continue;
    }
    constexpr char hex[] = "0123456789abcdef";
    shown += "\\x";
    shown += hex[byte >> 4];
    shown += hex[byte & 0xF];
  }
}

}  // namespace

std::string quotedText(std::string_view text) {
  std::string shown;
  appendEscaped(shown, text.substr(0, shownBytes));
  if (text.size() > shownBytes) shown += "\u2026";
  return shown;
}

std::string quotedName(std::string_view name) {
  std::string shown;
  if (name.size() <= shownBytes) {
    appendEscaped(shown, name);
    return shown;
  }
  constexpr std::size_t head = 20;
  appendEscaped(shown, name.substr(0, head));
  shown += "\u2026";
  appendEscaped(shown, name.substr(name.size() - (shownBytes - head)));
  return shown;
}

std::string refusalOf(DecimalStatus status, std::string_view text, std::string_view what) {
  const std::string shown = "the " + std::string(what) + " " + quotedText(text);
  switch (status) {
    case DecimalStatus::ok: break;
    case DecimalStatus::notANumber: return shown + " is not a number";
    case DecimalStatus::notFinite: return shown + " is not finite";
    case DecimalStatus::notExact:
      return shown + " is not held exactly (at most 18 digits after the point, and below 1.7e20)";
  }
  return {};
}

std::string toString(Decimal number) {
  const Units units = number.units();
  // The magnitude in unsigned arithmetic: -units is undefined for the most
  // negative value.
  Magnitude magnitude = static_cast<Magnitude>(units);
  if (units < 0) magnitude = Magnitude{0} - magnitude;
  // The digits from the last: at least the 18 of the fraction, then the
  // whole part (at most 39 digits in all).
  char digits[48];
  char* const end = digits + sizeof digits;
  char* first = end;
  for (int place = 0; place < Decimal::fractionDigits || magnitude != 0; ++place) {
    *--first = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  }
  const std::string_view all(first, static_cast<std::size_t>(end - first));
  const std::string_view whole = all.substr(0, all.size() - Decimal::fractionDigits);
  std::string_view fraction = all.substr(all.size() - Decimal::fractionDigits);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string text;
  if (units < 0) text += '-';
  if (whole.empty()) {
    text += '0';
  } else {
    text.append(whole);
  }
  if (!fraction.empty()) {
    text += '.';
    text.append(fraction);
  }
  return text;
}

double toDouble(Decimal number) {
  const std::string text = toString(number);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<std::int64_t> wholeNumberOf(Decimal number, std::int64_t low, std::int64_t high) {
  const Units units = number.units();
  if (units % Decimal::unitsPerOne != 0) return std::nullopt;
  const Units whole = units / Decimal::unitsPerOne;
  if (whole < low || whole > high) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

}  // namespace vibcnt
