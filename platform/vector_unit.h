#pragma once

namespace vibcnt {

// Whether the processor has 256-bit vectors (AVX2), for the kernels that are
// compiled twice: for them, and for the x86-64 baseline that every
// processor of the platform has.
//
// The answer is the one the C library found at start-up. Asking the
// processor again would take a cpuid instruction for each question, which a
// virtual machine traps at about a microsecond each: more than a whole
// count's worth of time.
bool hasWideVectorUnit();

// Marks the copy of a kernel compiled for those vectors; the other copy is
// compiled for the baseline, and hasWideVectorUnit() picks between them.
#if defined(__x86_64__)
#define VIBCNT_WIDE_VECTORS __attribute__((target("avx2")))
#else
#define VIBCNT_WIDE_VECTORS
#endif

}  // namespace vibcnt
