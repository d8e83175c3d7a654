// What the particle kernels share: the block size of their phases, the
// driver that runs a fixed-size block function over any count, and the AVX2
// kernel's entry where the target has one. Only the kernel files use it.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine/step_kernel.h"

namespace kd {

// Particles per block: each phase (factors, then update) runs over a whole
// block before the next begins, so the square roots and divisions of many
// particles are in flight together, and the scratch stays in the L1 cache.
constexpr int KernelBlock = 64;

// Particles of the shortest block a kernel steps: the tail of a count is
// padded to a multiple of it, not to a whole block.
constexpr int KernelGroup = 8;

// t = 3 / GM of the processed kick's tidal term (step_kernel.cpp; 0 for a
// massless core).
inline float TidalScale(float gm) { return gm > 0 ? 3.0f / gm : 0.0f; }

// Runs blockStep(std::integral_constant<int, N>{}, c, x, y, z, vx, vy, vz),
// which steps exactly N particles (N a multiple of KernelGroup up to
// KernelBlock), over `count` particles: whole blocks in place, the rest
// through a zero-padded copy on the stack of the next multiple of
// KernelGroup (a zero particle is harmless: its results are thrown away).
template <typename BlockStep>
inline void StepInBlocks(BlockStep blockStep, const StepConstants& c, float* x, float* y, float* z, float* vx,
                         float* vy, float* vz, int count) {
  int first = 0;
  for (; first + KernelBlock <= count; first += KernelBlock)
    blockStep(std::integral_constant<int, KernelBlock>{}, c, x + first, y + first, z + first, vx + first, vy + first,
              vz + first);
  const int rest = count - first;
  if (rest <= 0) return;
  alignas(32) float tail[6][KernelBlock] = {};
  float* const arrays[6] = {x, y, z, vx, vy, vz};
  for (int a = 0; a < 6; ++a) std::copy_n(arrays[a] + first, rest, tail[a]);
  const int groups = (rest + KernelGroup - 1) / KernelGroup;
  [&]<int... G>(std::integer_sequence<int, G...>) {
    ((groups == G + 1 ? blockStep(std::integral_constant<int, (G + 1) * KernelGroup>{}, c, tail[0], tail[1], tail[2],
                                  tail[3], tail[4], tail[5])
                      : void()),
     ...);
  }(std::make_integer_sequence<int, KernelBlock / KernelGroup>{});
  for (int a = 0; a < 6; ++a) std::copy_n(tail[a], rest, arrays[a] + first);
}

#if defined(__x86_64__) || defined(__i386__)
#define KD_HAVE_AVX2_KERNEL 1
bool ProcessorHasAvx2();
void Avx2ParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz, int count);
#endif

#ifdef __wasm_simd128__
#define KD_HAVE_WASM_SIMD_KERNEL 1
void WasmSimdParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                          int count);
#endif

}  // namespace kd
