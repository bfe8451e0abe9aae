#pragma once

#include <cstddef>

#include "kernel/vector_unit.h"

// The inner step of a direct convolution in doubles: to[k] += by * from[k].
namespace vibcnt::kernel {

// Each sum one product and one addition (or one fused), in order of k.
// requires to and from not overlapping
void scaledAdd(double* to, const double* from, double by, std::size_t length, VectorWidth width);

}  // namespace vibcnt::kernel
