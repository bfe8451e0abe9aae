#pragma once

#include <limits>
#include <optional>

#include "vibcnt/decimal.h"

// A classical rotor's density of states on cells, as the count takes it:
// each classical kind's classicalDensity (in its model's file) makes its own.
namespace vibcnt::detail {

// A classical rotor's sum of states on cells of d, without its symmetry
// number: G(x d) = coefficient * x^(dimension / 2), x in cells.
//   1D: 2 / sqrt(b)   2D: 1 / b   3D: (4 / 3) / sqrt(a b c)   (constants in cells)
struct ClassicalDensity {
  int dimension = 1;
  double coefficient = 0;
  double error = 0;  // a bound on the coefficient's relative error
};

// A double's unit roundoff, 2^-53.
inline constexpr double unitRoundoff = std::numeric_limits<double>::epsilon() / 2;

// The constant's bound: a decimal in long double (2^-64 a step), or from
// a moment of inertia as the levels take it (2^-50); then the ratio to the
// cell and its double.
double constantError(const std::optional<Decimal>& inertia);

// A constant in cells, as a double.
double inCells(Decimal constant, const std::optional<Decimal>& inertia, Decimal cell);

}  // namespace vibcnt::detail
