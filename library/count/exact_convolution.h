#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "vibcnt/count.h"

// The exact convolution of two arrays of whole counts through
// number-theoretic transforms, modulo as many primes as its bound needs,
// recombined by the Chinese remainder theorem.
namespace vibcnt::detail {

// out[k] = sum over i <= k of a[i] b[k - i], for k < a.size(), exact.
// Every cell is bounded by the product of the two arrays' sums to it, and
// so by the product of their totals: none where that passes 2^128 - 2, as
// a cell past 128 bits could not be told from one within them.
// `cancelled`, where not empty, is asked after each transform.
// requires a.size() == b.size(), at most 2^31 cells
std::optional<std::vector<Count>> exactConvolution(std::span<const Count> a, std::span<const Count> b,
                                                   const std::function<bool()>& cancelled);

// Whether a convolution of `size` cells has a transform long enough:
// up to 2^24 cells.
bool transformTakes(std::size_t size);

// The cell updates one such convolution of `size` cells is worth, as the
// count's work estimate counts them: its transforms' butterflies over a
// pass's cost of a cell, from the figures measured in bench/README.md.
Count transformWork(std::size_t size);

}  // namespace vibcnt::detail
