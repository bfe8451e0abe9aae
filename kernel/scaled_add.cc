#include "kernel/scaled_add.h"

namespace vibcnt::kernel {
namespace {

[[gnu::always_inline]] inline void scaledAddBody(double* __restrict to, const double* __restrict from, double by,
                                                 std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) to[k] += by * from[k];
}

}  // namespace

void scaledAdd(double* to, const double* from, double by, std::size_t length, VectorWidth width) {
  forWidth<scaledAddBody>(width)(to, from, by, length);
}

}  // namespace vibcnt::kernel
