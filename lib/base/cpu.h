// What the processor offers beyond the baseline the program is built for, asked once. Hot loops
// that gain from wider vectors carry a second build of the same body and choose it here.
#pragma once

namespace base {

inline bool cpu_has_wide_vectors() {
#if defined(__x86_64__)
  static const bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return wide;
#else
  return false;
#endif
}

}  // namespace base
