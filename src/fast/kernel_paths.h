// Which instruction-set path each of the engine's lane helpers (lane_vectors.h)
// takes in this build. They are chosen when the engine is compiled, so each
// build of the test command runs its kernels down one set of paths; the test
// command prints it for each (tickwave_kernel_paths).
#pragma once

namespace tickwave {

struct KernelPath {
  const char* helper;
  const char* path;
};

#if defined(__AVX512F__)
inline constexpr bool kernelsHaveAvx512 = true;
#else
inline constexpr bool kernelsHaveAvx512 = false;
#endif
#if defined(__AVX2__)
inline constexpr bool kernelsHaveAvx2 = true;
#else
inline constexpr bool kernelsHaveAvx2 = false;
#endif
#if defined(__FMA__)
inline constexpr bool kernelsHaveFma = true;
#else
inline constexpr bool kernelsHaveFma = false;
#endif
#if defined(__AVX__)
inline constexpr bool kernelsHaveAvx = true;
#else
inline constexpr bool kernelsHaveAvx = false;
#endif

inline constexpr KernelPath kernelPaths[] = {
    {"vectors", kernelsHaveAvx512 ? "512-bit (AVX-512)"
                : kernelsHaveAvx  ? "256-bit (AVX)"
                                  : "128-bit (SSE2)"},
    {"widening", kernelsHaveAvx512 ? "AVX-512 conversion" : "generic conversion"},
    {"exactProductSum", kernelsHaveAvx512 ? "fused multiply-add, 512 and 256 bits"
                        : kernelsHaveFma  ? "fused multiply-add, 256 bits"
                                          : "multiply, then add"},
    {"gatherFour", kernelsHaveAvx2 ? "AVX2 gather" : "four loads"},
    {"selectLanes", kernelsHaveAvx512 ? "AVX-512 permute" : "sixteen loads"},
    {"atLeastMask", kernelsHaveAvx512 ? "AVX-512 mask compare" : "sixteen compares"},
};

}  // namespace tickwave
