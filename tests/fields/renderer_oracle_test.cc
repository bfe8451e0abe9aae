// Every renderer against a reference built from the exact decimal expansion
// of the double, which glibc's printf prints in full when asked for enough
// digits. The rounding rule (ties away from zero) and the field layouts are
// applied here by plain string work, independently of the renderers.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fields/field_renderers.h"
#include "output/progress_record.h"

namespace vibcnt::program {
namespace {

// |value| = 0.digits... shifted so that digits[0] stands at place topPlace
// (the place of 10^topPlace); every place not covered holds 0.
struct Exact {
  std::string digits;
  int topPlace;
  bool negative;
};

Exact exactDecimal(double value) {
  Exact exact{"0", 0, std::signbit(value)};
  if (value == 0.0) return exact;
  int binaryExponent = 0;
  std::frexp(value, &binaryExponent);
  // A double with fraction bits down to 2^-k has k decimals; with its
  // integer digits that is every significant digit there is.
  const int decimalExponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int lowestBit = binaryExponent - 53 < -1074 ? -1074 : binaryExponent - 53;
  int precision = decimalExponent + (lowestBit < 0 ? -lowestBit : 0) + 3;
  if (precision < 20) precision = 20;
  std::vector<char> text(static_cast<std::size_t>(precision) + 16);
  std::snprintf(text.data(), text.size(), "%.*e", precision, std::fabs(value));
  const std::string s(text.data());
  const std::size_t e = s.find('e');
  exact.digits = s.substr(0, 1) + s.substr(2, e - 2);
  exact.topPlace = std::stoi(s.substr(e + 1));
  return exact;
}

char digitAt(const Exact& x, int place) {
  const int index = x.topPlace - place;
  if (index < 0 || index >= static_cast<int>(x.digits.size())) return '0';
  return x.digits[static_cast<std::size_t>(index)];
}

// The digits from place `high` down to place `low`, rounded at `low` with
// ties away from zero. A carry past `high` makes the result one digit longer.
std::string roundedDigits(const Exact& x, int high, int low) {
  std::string kept;
  for (int p = high; p >= low; --p) kept += digitAt(x, p);
  if (digitAt(x, low - 1) >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) kept[static_cast<std::size_t>(i)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  return kept;
}

std::string layOut(std::string body, bool negative, bool startsAtPoint, int width) {
  const int room = static_cast<int>(body.size()) + (negative ? 1 : 0);
  if (room > width) return std::string(static_cast<std::size_t>(width), '*');
  if (startsAtPoint && room < width) body.insert(0, 1, '0');
  if (negative) body.insert(0, 1, '-');
  return std::string(static_cast<std::size_t>(width) - body.size(), ' ') + body;
}

std::string expectedFixed(const Exact& x, int width, int decimals) {
  const int high = x.topPlace > 0 ? x.topPlace : 0;
  std::string digits = roundedDigits(x, high, -decimals);
  const std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size() : whole.find_first_not_of('0'));
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  return layOut(whole + "." + fraction, x.negative && !zero, whole.empty(), width);
}

std::string exponentPart(int k) {
  char text[16];
  const int magnitude = k < 0 ? -k : k;
  if (magnitude <= 99) {
    std::snprintf(text, sizeof text, "E%c%02d", k < 0 ? '-' : '+', magnitude);
  } else {
    std::snprintf(text, sizeof text, "%c%03d", k < 0 ? '-' : '+', magnitude);
  }
  return text;
}

// Significant digits and the place of the first one, after rounding.
std::string significant(const Exact& x, int count, int& topPlace) {
  std::string digits = roundedDigits(x, x.topPlace, x.topPlace - count + 1);
  topPlace = x.topPlace;
  if (static_cast<int>(digits.size()) > count) {
    digits.pop_back();
    ++topPlace;
  }
  return digits;
}

std::string expectedExponent(double value, const Exact& x, int width, int count) {
  // GCC 12 warns falsely about "." + std::string, so the bodies are appended.
  std::string body(1, '.');
  if (value == 0.0) {
    body.append(static_cast<std::size_t>(count), '0').append("E+00");
    return layOut(body, false, true, width);
  }
  int top = 0;
  body.append(significant(x, count, top)).append(exponentPart(top + 1));
  return layOut(body, x.negative, true, width);
}

std::string expectedCountField(double value, const Exact& x) {
  if (value == 0.0) return "  0.000000000000000E+000";
  int top = 0;
  const std::string fifteen = significant(x, 15, top);
  const std::string sign = x.negative ? "-" : "";
  if (top >= -1 && top <= 14) {
    const auto before = static_cast<std::size_t>(top + 1);
    const std::string text = sign + (before == 0 ? "0" : fifteen.substr(0, before)) + "." + fifteen.substr(before);
    return std::string(19 - text.size(), ' ') + text + "     ";
  }
  const std::string sixteen = significant(x, 16, top);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%03d", top < 0 ? '-' : '+', top < 0 ? -top : top);
  const std::string text = sign + sixteen.substr(0, 1) + "." + sixteen.substr(1) + exponent;
  return std::string(24 - text.size(), ' ') + text;
}

struct Shape {
  int width;
  int digits;
};
constexpr Shape fixedShapes[] = {{9, 1}, {9, 3}, {12, 5}, {30, 10}, {25, 0}, {40, 17}, {8, 2}};
constexpr Shape exponentShapes[] = {{15, 7}, {24, 16}, {12, 3}, {9, 1}, {30, 18}, {14, 7}};

// Compares every renderer on one value; returns the number of mismatches and
// reports the first few.
int mismatches(double value) {
  const Exact exact = exactDecimal(value);
  int failures = 0;
  auto compare = [&](const std::string& got, const std::string& want, const char* what, Shape shape) {
    if (got == want) return;
    if (++failures <= 3) {
      ADD_FAILURE() << what << "(" << shape.width << ", " << shape.digits << ") of "
                    << std::bit_cast<std::uint64_t>(value) << " (" << value << "): got \"" << got << "\", want \""
                    << want << "\"";
    }
  };
  for (const Shape s : fixedShapes) {
    std::string field(static_cast<std::size_t>(s.width), '?');
    renderFixed(value, s.width, s.digits, field.data());
    compare(field, expectedFixed(exact, s.width, s.digits), "renderFixed", s);
  }
  for (const Shape s : exponentShapes) {
    std::string field(static_cast<std::size_t>(s.width), '?');
    renderExponent(value, s.width, s.digits, field.data());
    compare(field, expectedExponent(value, exact, s.width, s.digits), "renderExponent", s);
  }
  std::string field(24, '?');
  renderCountField(value, field.data());
  compare(field, expectedCountField(value, exact), "renderCountField", {24, 15});
  return failures;
}

// Checks `count` values from `next`, stopping after a handful of bad ones.
template <class Next>
void checkValues(int count, Next next) {
  int bad = 0;
  for (int i = 0; i < count && bad < 10; ++i) {
    const double value = next();
    if (!std::isfinite(value)) continue;
    bad += mismatches(value) != 0 ? 1 : 0;
  }
  EXPECT_EQ(bad, 0);
}

// Any bit pattern: every binade, both signs, subnormals.
TEST(RendererOracle, RandomBitPatterns) {
  std::mt19937_64 random(1);
  checkValues(250000, [&] { return std::bit_cast<double>(random()); });
}

// Mantissas scaled into the range where the digits fit 64 bits and just past
// it, where the renderers change from one digit path to the other.
TEST(RendererOracle, AroundTheFastPathLimits) {
  std::mt19937_64 random(2);
  std::uniform_int_distribution<int> exponent(-80, 30);
  checkValues(400000, [&] {
    const double mantissa = static_cast<double>(random() >> 11);
    const double value = std::ldexp(mantissa, exponent(random) - 52);
    return random() % 2 != 0 ? -value : value;
  });
}

// What the program prints: whole counts, halves, energies in kcal/mol.
TEST(RendererOracle, TheProgramsOwnKindOfValues) {
  std::mt19937_64 random(3);
  const double kcalPerWavenumber = static_cast<double>(0.002859F);
  int kind = 0;
  checkValues(350000, [&] {
    const auto n = static_cast<double>(random() % 2000001);
    switch (kind++ % 3) {
      case 0: return n;
      case 1: return n * 0.5;
      default: return 2.0 * static_cast<double>(random() % 5001) * kcalPerWavenumber;
    }
  });
}

// Exact ties, the doubles either side of them, powers of ten and the switch
// points of the progress field between its fixed and exponent forms.
TEST(RendererOracle, TiesBoundariesAndSwitchPoints) {
  std::vector<double> values;
  auto withNeighbours = [&](double v) {
    double below = v, above = v;
    for (int i = 0; i < 3; ++i) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, std::numeric_limits<double>::infinity());
      values.push_back(below);
      values.push_back(above);
    }
    values.push_back(v);
    values.push_back(-v);
  };
  std::mt19937_64 random(4);
  // Odd multiples of 2^-q are ties at q - 1 decimals and, whatever their
  // size, at the significant digit before their last.
  for (int q = 1; q <= 24; ++q) {
    for (int i = 0; i < 400; ++i) {
      withNeighbours(std::ldexp(static_cast<double>(2 * (random() % (1ULL << 30)) + 1), -q));
    }
  }
  // Whole numbers ending in 5 are ties at every digit count that drops the 5.
  for (int i = 0; i < 4000; ++i) withNeighbours(static_cast<double>((random() % 100000000000000ULL) * 10 + 5));
  for (int k = -30; k <= 30; ++k) withNeighbours(std::pow(10.0, k));
  for (int k = -30; k <= 30; ++k) withNeighbours(5.0 * std::pow(10.0, k));
  withNeighbours(0.09999999999999995);  // rounds to 0.1 at 15 digits, or not
  withNeighbours(999999999999999.5);    // a tie that carries into 10^15
  withNeighbours(std::numeric_limits<double>::max());
  withNeighbours(std::numeric_limits<double>::min());
  withNeighbours(std::numeric_limits<double>::denorm_min());
  std::size_t at = 0;
  checkValues(static_cast<int>(values.size()), [&] { return values[at++]; });
}

}  // namespace
}  // namespace vibcnt::program
