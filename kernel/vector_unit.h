#pragma once

// The vectors a kernel is built for, and the one way it is built for both.
namespace vibcnt::kernel {

// The vectors a kernel is compiled for: 256-bit ones (AVX2), or those of the
// x86-64 baseline that every processor of the platform has.
enum class VectorWidth { baseline, wide };

// The widest this processor has, as the C library found it at start-up.
// Asking the processor again would take a cpuid instruction for each
// question, which a virtual machine traps at about a microsecond each: more
// than a whole count's worth of time. A count asks once and takes the
// answer to every kernel it calls; the run asks once for all of them.
VectorWidth processorVectorWidth();

// Marks the copy of a kernel compiled for 256-bit vectors.
#if defined(__x86_64__)
#define VIBCNT_WIDE_VECTORS __attribute__((target("avx2")))
#else
#define VIBCNT_WIDE_VECTORS
#endif

// The pick between the two copies of a kernel, at the call.
template <class Kernel>
constexpr Kernel forWidth(VectorWidth width, Kernel wide, Kernel baseline) {
  return width == VectorWidth::wide ? wide : baseline;
}

// The two copies of a kernel whose body is the same for both: `body`, an
// always-inline function, flattened into a function marked
// VIBCNT_WIDE_VECTORS and into one unmarked, so that each is compiled for
// its own vectors. A kernel written with intrinsics of one width has a body
// of its own for each and is picked by forWidth directly.
template <auto body>
struct BothWidths;

template <class Result, class... Arguments, Result (*body)(Arguments...)>
struct BothWidths<body> {
  [[gnu::flatten]] VIBCNT_WIDE_VECTORS static Result wide(Arguments... arguments) { return body(arguments...); }
  [[gnu::flatten]] static Result baseline(Arguments... arguments) { return body(arguments...); }
};

// The copy of `body` for `width`, which the processor must have.
template <auto body>
constexpr auto forWidth(VectorWidth width) {
  return forWidth(width, &BothWidths<body>::wide, &BothWidths<body>::baseline);
}

}  // namespace vibcnt::kernel
