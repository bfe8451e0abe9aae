#pragma once

#include <vector>

#include <Eigen/Core>

#include "library/uses/double_double.h"

// Eigenvectors of a symmetric tridiagonal matrix in double-double, one
// eigenvalue at a time.
namespace vibcnt::detail {

using Vector = Eigen::Matrix<dd_real, Eigen::Dynamic, 1>;

// The eigenvector of the symmetric tridiagonal matrix (diagonal d,
// subdiagonal e) for the eigenvalue `lambda`, by inverse iteration: a
// solve of (T - lambda I) x = b with partial pivoting, three times, each
// against the vectors already found, so that close eigenvalues keep
// their own vectors.
Vector tridiagonalEigenvector(const Vector& d, const Vector& e, dd_real lambda, dd_real scale,
                              const std::vector<Vector>& found);

}  // namespace vibcnt::detail
