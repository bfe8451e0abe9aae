#include "library/uses/inverse_iteration.h"

#include <algorithm>
#include <utility>

namespace vibcnt::detail {

// The eigenvector of the symmetric tridiagonal matrix (diagonal d,
// subdiagonal e) for the eigenvalue `lambda`, by inverse iteration: a
// solve of (T - lambda I) x = b with partial pivoting, three times, each
// against the vectors already found, so that close eigenvalues keep
// their own vectors.
Vector tridiagonalEigenvector(const Vector& d, const Vector& e, dd_real lambda, dd_real scale,
                              const std::vector<Vector>& found) {
  const Eigen::Index n = d.size();
  // Off the eigenvalue by a rounding of the matrix, so that no pivot is exactly 0.
  const dd_real shift = lambda + scale * dd_real(1e-30);
  Vector x = Vector::Constant(n, dd_real(1.0));
  for (Eigen::Index k = 0; k < n; ++k) x[k] += dd_real(static_cast<double>(k % 7) / 13.0);
  for (int iteration = 0; iteration < 3; ++iteration) {
    // LU of T - shift I, U with two superdiagonals.
    Vector diag = d.array() - shift;
    Vector lower = e, upper = e, upper2 = Vector::Zero(std::max<Eigen::Index>(n - 2, 0));
    Vector b = x;
    for (Eigen::Index k = 0; k + 1 < n; ++k) {
      if (abs(lower[k]) > abs(diag[k])) {
        // Swap rows k and k + 1.
        std::swap(diag[k], lower[k]);
        const dd_real nextDiag = diag[k + 1];
        diag[k + 1] = upper[k];
        upper[k] = nextDiag;
        if (k + 2 < n) {
          upper2[k] = upper[k + 1];
          upper[k + 1] = dd_real(0.0);
        }
        std::swap(b[k], b[k + 1]);
      }
      if (diag[k] == 0.0) diag[k] = scale * dd_real(1e-31);
      const dd_real f = lower[k] / diag[k];
      diag[k + 1] -= f * upper[k];
      if (k + 2 < n) upper[k + 1] -= f * upper2[k];
      b[k + 1] -= f * b[k];
    }
    if (diag[n - 1] == 0.0) diag[n - 1] = scale * dd_real(1e-31);
    for (Eigen::Index k = n - 1; k >= 0; --k) {
      dd_real value = b[k];
      if (k + 1 < n) value -= upper[k] * x[k + 1];
      if (k + 2 < n) value -= upper2[k] * x[k + 2];
      x[k] = value / diag[k];
    }
    for (const Vector& other : found) x -= other.dot(x) * other;
    x /= sqrt(x.squaredNorm());
  }
  return x;
}

}  // namespace vibcnt::detail
