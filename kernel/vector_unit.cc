#include "kernel/vector_unit.h"

// The C library's header is written for C compilers and GCC; another
// compiler (clang, and the analysers built on it) asks the processor.
#if defined(__x86_64__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define VIBCNT_FEATURES_FROM_THE_C_LIBRARY 1
#include <sys/platform/x86.h>
#endif

namespace vibcnt::kernel {

VectorWidth processorVectorWidth() {
#if defined(VIBCNT_FEATURES_FROM_THE_C_LIBRARY)
  const bool wide = CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__)
  __builtin_cpu_init();
  const bool wide = static_cast<bool>(__builtin_cpu_supports("avx2"));
#else
  const bool wide = false;
#endif
  return wide ? VectorWidth::wide : VectorWidth::baseline;
}

}  // namespace vibcnt::kernel
