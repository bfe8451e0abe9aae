#pragma once

#include <qd/dd_real.h>

#include <cstdint>

#include <Eigen/Core>

#include "vibcnt/count.h"

// Double-double numbers (a pair of doubles, 106 significant bits) as a
// scalar of dense linear algebra: what a matrix needs whose smallest
// eigenvalues are 10^-16 of its largest and still wanted to six digits.
namespace Eigen {
template <>
struct NumTraits<dd_real> : GenericNumTraits<dd_real> {
  using Real = dd_real;
  using NonInteger = dd_real;
  using Nested = dd_real;
  using Literal = dd_real;
  enum {
    IsComplex = 0,
    IsInteger = 0,
    IsSigned = 1,
    RequireInitialization = 1,
    ReadCost = 2,
    AddCost = 20,
    MulCost = 30,
  };
  static Real epsilon() { return dd_real::_eps; }
  static Real dummy_precision() { return dd_real(1e-28); }
  static Real highest() { return dd_real::_max; }
  static Real lowest() { return -dd_real::_max; }
  static int digits10() { return 31; }
};
}  // namespace Eigen

namespace vibcnt::detail {

// A count of up to 2^128 - 1 as a double-double: exact to 106 bits, from
// its four 32-bit pieces, each a double exactly.
inline dd_real toDoubleDouble(Count count) {
  dd_real value(0.0);
  for (int shift = 96; shift >= 0; shift -= 32) {
    value = value * 4294967296.0 + static_cast<double>(static_cast<std::uint32_t>(count >> shift));
  }
  return value;
}

}  // namespace vibcnt::detail
