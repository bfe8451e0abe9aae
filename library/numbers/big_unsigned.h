#pragma once

#include <cstdint>
#include <vector>

#include "vibcnt/count.h"

// Whole numbers of any size, for the exact quotients of products of counts
// and decimals that a rate constant or a density over a window is: as much
// arithmetic as those need, nothing more.
namespace vibcnt::detail {

class BigUnsigned {
 public:
  BigUnsigned() = default;
  explicit BigUnsigned(Count value);

  bool isZero() const { return words_.empty(); }
  // The number of bits up to the highest one set; 0 for zero.
  int bitLength() const;

  friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b);
  friend bool operator==(const BigUnsigned&, const BigUnsigned&) = default;

  // Which way a quotient is rounded to a double.
  enum class Toward { nearest, down, up };

  // numerator / denominator rounded to a double: to the nearest (ties to
  // even), or down or up, so that a bound computed from it stays one.
  //   (1, 3, nearest) -> 0.3333333333333333   (1, 3, up) -> 0.33333333333333337
  // requires !denominator.isZero(); the quotient within the doubles' normal range
  static double quotient(const BigUnsigned& numerator, const BigUnsigned& denominator, Toward toward);

 private:
  void trim();
  Count low128() const;  // the lowest 128 bits
  BigUnsigned shiftedLeft(int bits) const;
  BigUnsigned shiftedRight(int bits) const;
  void setLowestBit();
  int compare(const BigUnsigned& other) const;
  void subtract(const BigUnsigned& other);  // requires other <= *this
  bool bit(int index) const;

  std::vector<std::uint32_t> words_;  // least significant first, no leading zero word
};

}  // namespace vibcnt::detail
