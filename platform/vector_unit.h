#pragma once

namespace vibcnt {

// The vectors a kernel is compiled for: 256-bit ones (AVX2), or those of the
// x86-64 baseline that every processor of the platform has.
enum class VectorWidth { baseline, wide };

// The widest this processor has, as the C library found it at start-up.
// Asking the processor again would take a cpuid instruction for each
// question, which a virtual machine traps at about a microsecond each: more
// than a whole count's worth of time. A count asks once and takes the
// answer to every kernel it calls; the run asks once for all of them.
VectorWidth processorVectorWidth();

// The one way a kernel is compiled twice: a template body, instantiated in
// a function marked VIBCNT_WIDE_VECTORS and in one unmarked, and picked by
// forWidth at the call.
template <class Kernel>
constexpr Kernel forWidth(VectorWidth width, Kernel wide, Kernel baseline) {
  return width == VectorWidth::wide ? wide : baseline;
}

// Marks the copy of a kernel compiled for 256-bit vectors.
#if defined(__x86_64__)
#define VIBCNT_WIDE_VECTORS __attribute__((target("avx2")))
#else
#define VIBCNT_WIDE_VECTORS
#endif

}  // namespace vibcnt
