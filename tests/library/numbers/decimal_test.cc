#include "vibcnt/decimal.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace vibcnt {
namespace {

constexpr Decimal::Units one = Decimal::unitsPerOne;

TEST(Decimal, ReadsTheFormsStrtodReadsExactly) {
  const struct {
    const char* text;
    Decimal::Units units;
  } cases[] = {
      {"111", 111 * one},
      {"0.01", one / 100},
      {"+3e4", 30000 * one},
      {"-2.5E-1", -one / 4},
      {"1500.00", 1500 * one},
      {"100.5", 1005 * one / 10},
      {".5", one / 2},
      {"5.", 5 * one},
      {"000012.3400", 1234 * one / 100},
      {"1e-18", 1},
      {"1000e-21", 1},
      {"0x1.8p1", 3 * one},
      {"0X10", 16 * one},
      {"0x1p-18", one / 262144},
      {"0x.4", one / 4},
      {"0", 0},
      {"-0", 0},
      {"0.000", 0},
      {"123456789012345678.123456789012345678", Decimal::Units{123456789012345678} * one + 123456789012345678},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedDecimal parsed = parseDecimal(c.text);
    ASSERT_EQ(parsed.status, DecimalStatus::ok);
    EXPECT_TRUE(parsed.value.units() == c.units);
  }
}

TEST(Decimal, RefusesWhatItCannotHoldOrIsNoNumber) {
  const struct {
    const char* text;
    DecimalStatus status;
  } cases[] = {
      {"1e-19", DecimalStatus::notExact},     {"0.1234567890123456789", DecimalStatus::notExact},
      {"2e20", DecimalStatus::notExact},      {"1e999999999999", DecimalStatus::notExact},
      {"0x1p-60", DecimalStatus::notExact},   {"1000000000000000000000000000000000000000000", DecimalStatus::notExact},
      {"inf", DecimalStatus::notFinite},      {"-Infinity", DecimalStatus::notFinite},
      {"NaN", DecimalStatus::notFinite},      {"nan(0x7)", DecimalStatus::notFinite},
      {"", DecimalStatus::notANumber},        {"1,5", DecimalStatus::notANumber},
      {"1.2.3", DecimalStatus::notANumber},   {"e5", DecimalStatus::notANumber},
      {"1e", DecimalStatus::notANumber},      {"0x", DecimalStatus::notANumber},
      {"+", DecimalStatus::notANumber},       {" 1", DecimalStatus::notANumber},
      {"infinit", DecimalStatus::notANumber}, {"12cm", DecimalStatus::notANumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseDecimal(c.text).status, c.status);
  }
}

TEST(Decimal, WritesTheShortestExactDecimal) {
  const struct {
    const char* text;
    const char* written;
    double nearest;
  } cases[] = {
      {"111", "111", 111.0},
      {"0.0100", "0.01", 0.01},
      {"-2.5e-1", "-0.25", -0.25},
      {"0", "0", 0.0},
      {"1e-18", "0.000000000000000001", 1e-18},
      {"30000", "30000", 30000.0},
      {"0.1", "0.1", 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Decimal value = parseDecimal(c.text).value;
    EXPECT_EQ(toString(value), c.written);
    EXPECT_EQ(toDouble(value), c.nearest);
  }
  // The ends of the units, which no text reads but fromUnits makes: the
  // most negative has no positive counterpart.
  const Decimal::Units largest = ~(Decimal::Units{1} << 127);
  EXPECT_EQ(toString(Decimal::fromUnits(largest)), "170141183460469231731.687303715884105727");
  EXPECT_EQ(toString(Decimal::fromUnits(-largest - 1)), "-170141183460469231731.687303715884105728");
}

// From a string, as a constructor: the number, or the reason it is none.
TEST(Decimal, MadeFromAStringOrRefusedWithTheReason) {
  EXPECT_EQ(Decimal("2782.5"), parseDecimal("2782.5").value);
  EXPECT_EQ(Decimal("-0x1p-2").units(), -one / 4);
  for (const auto& [text, reason] :
       {std::pair{"1,5", "the number 1,5 is not a number"}, std::pair{"inf", "the number inf is not finite"},
        std::pair{"1e-19", "the number 1e-19 is not held exactly"}}) {
    SCOPED_TRACE(text);
    try {
      const Decimal value(text);
      FAIL() << toString(value);
    } catch (const std::invalid_argument& refusal) {
      EXPECT_EQ(std::string(refusal.what()).rfind(reason, 0), 0U) << refusal.what();
    }
  }
}

// What a message quotes of the input: the bytes a terminal shows, and at
// most 64 of them.
TEST(Decimal, QuotedTextIsSafeForATerminal) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"1,5", "1,5"},
      {"\x1b]0;x\x07\x1b[2J", "\\x1b]0;x\\x07\\x1b[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\xc3\xa9\x7f~ ", "\\xc3\\xa9\\x7f~ "},
      {std::string(64, '9'), std::string(64, '9')},
      {std::string(65, '9'), std::string(64, '9').append("\u2026")},
      {std::string(10'000'000, '1'), std::string(64, '1').append("\u2026")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(quotedText(c.text), c.quoted);
  }
}

// A whole number within its range, and nothing else: not a fraction, not
// one past either end, not one past 64 bits.
TEST(Decimal, WholeNumbersWithinARange) {
  const struct {
    const char* text;
    std::int64_t low, high;
    std::optional<std::int64_t> whole;
  } cases[] = {
      {"3", 1, 10, 3},
      {"1", 1, 10, 1},
      {"10", 1, 10, 10},
      {"0", 1, 10, std::nullopt},
      {"11", 1, 10, std::nullopt},
      {"2.5", 1, 10, std::nullopt},
      {"1.000000000000000001", 1, 10, std::nullopt},
      {"-3", -5, 5, -3},
      {"2147483647", 1, 2147483647, 2147483647},
      {"1e20", 1, 2147483647, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wholeNumberOf(Decimal(c.text), c.low, c.high), c.whole);
  }
}

}  // namespace
}  // namespace vibcnt
