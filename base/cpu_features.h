// What the processor can do beyond what the build assumes, for the code that picks a faster
// path where it can. The C library has asked the processor once, as the program was loaded, and
// its answer is read here: asking again costs tens of microseconds on a virtual machine, where
// each question traps to the hypervisor, and the compiler's own way asks at every start,
// whether the faster path is ever taken or not.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#if __has_include(<sys/platform/x86.h>)
// glibc before 2.37 spells the header's truth values with C's _Bool, which clang's C++ lacks.
#if defined(__clang__)
#define _Bool bool  // NOLINT(bugprone-reserved-identifier)
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#define TALE_CPU_FEATURES_FROM_LIBC 1
#endif

namespace tale {

// Whether AVX-512 with its byte and word instructions and VBMI can be used: the processor has
// them and the system saves their registers.
inline bool cpuHasAvx512Vbmi() {
#if TALE_CPU_FEATURES_FROM_LIBC
  return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) &&
         CPU_FEATURE_ACTIVE(AVX512_VBMI);
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
#endif
}

}  // namespace tale
#endif
