#pragma once

#include <cstdint>

// Unsigned whole numbers of 256 bits, for the exact products and quotients
// of two 128-bit numbers that a unit conversion or a scale factor takes:
// as many as those need, nothing more.
namespace vibcnt::detail {

struct Wide256 {
  __extension__ typedef unsigned __int128 Half;
  Half high = 0;
  Half low = 0;

  static Wide256 of(Half value) { return {0, value}; }

  // a * b, exact.
  static Wide256 product(Half a, Half b) {
    const auto split = [](Half x, std::uint64_t& hi, std::uint64_t& lo) {
      hi = static_cast<std::uint64_t>(x >> 64);
      lo = static_cast<std::uint64_t>(x);
    };
    std::uint64_t a1 = 0, a0 = 0, b1 = 0, b0 = 0;
    split(a, a1, a0);
    split(b, b1, b0);
    const Half p00 = static_cast<Half>(a0) * b0;
    const Half p01 = static_cast<Half>(a0) * b1;
    const Half p10 = static_cast<Half>(a1) * b0;
    const Half p11 = static_cast<Half>(a1) * b1;
    // The middle words carried into the high half.
    const Half middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    Wide256 result;
    result.low = (middle << 64) | static_cast<std::uint64_t>(p00);
    result.high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return result;
  }

  friend bool operator<(const Wide256& a, const Wide256& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
  friend bool operator==(const Wide256& a, const Wide256& b) = default;

  Wide256 minus(const Wide256& b) const {
    Wide256 result{high - b.high, low - b.low};
    if (low < b.low) --result.high;
    return result;
  }

  // This * m, exact while it fits; whether it did.
  bool times(Half m, Wide256& out) const {
    const Wide256 lowPart = product(low, m);
    const Wide256 highPart = product(high, m);
    if (highPart.high != 0 || highPart.low > ~Half{0} - lowPart.high) return false;
    out = {lowPart.high + highPart.low, lowPart.low};
    return true;
  }

  // The quotient and remainder by `divisor`, bit by bit: 256 steps.
  // requires divisor != 0
  void divide(const Wide256& divisor, Wide256& quotient, Wide256& remainder) const {
    quotient = {};
    remainder = {};
    for (int bit = 255; bit >= 0; --bit) {
      // remainder = remainder * 2 + the next bit
      remainder.high = (remainder.high << 1) | (remainder.low >> 127);
      remainder.low <<= 1;
      const Half word = bit >= 128 ? high : low;
      remainder.low |= (word >> (bit % 128)) & 1;
      if (!(remainder < divisor)) {
        remainder = remainder.minus(divisor);
        if (bit >= 128) {
          quotient.high |= Half{1} << (bit - 128);
        } else {
          quotient.low |= Half{1} << bit;
        }
      }
    }
  }
};

}  // namespace vibcnt::detail
