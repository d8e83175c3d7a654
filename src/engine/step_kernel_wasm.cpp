// The particle step with WebAssembly's 128-bit SIMD: the reference definition
// of step_kernel.cpp, two doubles (or four floats) at a time, bit for bit the
// same. The compiler's own vector code of the portable kernel rounds every
// double to float one lane at a time (extract, demote, insert); here each
// rounding of a pair is one conversion (simd128_pairs.h).
#include "engine/step_kernel_blocks.h"

#ifdef KD_HAVE_WASM_SIMD_KERNEL

#include <algorithm>

#include "engine/simd128_pairs.h"

namespace kd {

namespace {

using namespace simd128;

// (dx*dx + dy*dy + dz*dz + ep), in the reference's order.
inline v128_t SquaredSum(v128_t dx, v128_t dy, v128_t dz, v128_t ep) {
  return wasm_f64x2_add(
      wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(dx, dx), wasm_f64x2_mul(dy, dy)), wasm_f64x2_mul(dz, dz)), ep);
}

// (double)r*r*r.
inline v128_t Cube(v128_t r) { return wasm_f64x2_mul(wasm_f64x2_mul(r, r), r); }

// `count` particles, a multiple of two, two at a time: each quantity of the
// pair in one f64x2, and the pair's pulls of both cores in one f32x4 for the
// square root and the division ([core 2 of both, core 1 of both]). Floats
// come and go by 64-bit loads and stores of two lanes, so that only those
// four-lane operations shuffle. The pulls of a stretch come first, then its
// moves: each loop's chain of dependent operations is half the whole
// step's, and the processor overlaps more pairs.
void WasmPairs(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz, int count) {
  const v128_t c2x = wasm_f64x2_splat(c.C2x), c2y = wasm_f64x2_splat(c.C2y), c2z = wasm_f64x2_splat(c.C2z);
  const v128_t c1x = wasm_f64x2_splat(c.C1x), c1y = wasm_f64x2_splat(c.C1y), c1z = wasm_f64x2_splat(c.C1z);
  const v128_t ep = wasm_f64x2_splat(c.Ep), h = wasm_f64x2_splat(c.H);
  // -(GM2 / r2c) is (-GM2) / r2c exactly: the division gives -k2 at once.
  const v128_t masses = wasm_f32x4_make(-c.GM2, -c.GM2, c.GM1, c.GM1);
  constexpr int Stretch = 64;
  v128_t pulls[Stretch / 2];  // [-k2, k1] of each pair
  for (int start = 0; start < count; start += Stretch) {
    const int end = std::min(count, start + Stretch);
    for (int i = start; i < end; i += 2) {
      const v128_t px = LoadPair(x + i), py = LoadPair(y + i), pz = LoadPair(z + i);
      const v128_t d2sq = SquaredSum(wasm_f64x2_sub(px, c2x), wasm_f64x2_sub(py, c2y), wasm_f64x2_sub(pz, c2z), ep);
      const v128_t d1sq = SquaredSum(wasm_f64x2_sub(px, c1x), wasm_f64x2_sub(py, c1y), wasm_f64x2_sub(pz, c1z), ep);
      // sqrtf and float division are correctly rounded: the reference's bits.
      const v128_t r = wasm_f32x4_sqrt(Joined(d2sq, d1sq));
      pulls[(i - start) / 2] = wasm_f32x4_div(masses, Joined(Cube(PromoteLow(r)), Cube(PromoteHigh(r))));
    }
    for (int i = start; i < end; i += 2) {
      const v128_t k = pulls[(i - start) / 2];
      const v128_t nk2 = PromoteLow(k), k1 = PromoteHigh(k);
      const auto component = [&](float* position, float* velocity, v128_t core2, v128_t core1) {
        const v128_t p = LoadPair(position + i);
        const v128_t pull = wasm_f64x2_sub(wasm_f64x2_mul(nk2, wasm_f64x2_sub(p, core2)),
                                           wasm_f64x2_mul(k1, wasm_f64x2_sub(p, core1)));
        const v128_t w = Demote(wasm_f64x2_add(LoadPair(velocity + i), wasm_f64x2_mul(RoundToFloat(pull), h)));
        wasm_v128_store64_lane(velocity + i, w, 0);
        StorePair(position + i, wasm_f64x2_add(p, wasm_f64x2_mul(PromoteLow(w), h)));
      };
      component(x, vx, c2x, c1x);
      component(y, vy, c2y, c1y);
      component(z, vz, c2z, c1z);
    }
  }
}

}  // namespace

// The pairs in place, a last odd particle through a zero-padded pair on the
// stack: a run's blocks (205 particles at the reference speed) then cost no
// padding of a whole block of the other kernels.
void WasmSimdParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                          int count) {
  // The processed kick (the companion's adaptive scheme, not the page's
  // menus) through the portable kernel: the same bits.
  if (c.KickGradient != 0) return PortableParticleStep(c, x, y, z, vx, vy, vz, count);
  constexpr int Group = 2;
  const int whole = count / Group * Group;
  if (whole > 0) WasmPairs(c, x, y, z, vx, vy, vz, whole);
  const int rest = count - whole;
  if (rest == 0) return;
  alignas(16) float tail[6][Group] = {};
  float* const arrays[6] = {x + whole, y + whole, z + whole, vx + whole, vy + whole, vz + whole};
  for (int a = 0; a < 6; ++a) std::copy_n(arrays[a], rest, tail[a]);
  WasmPairs(c, tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], Group);
  for (int a = 0; a < 6; ++a) std::copy_n(tail[a], rest, arrays[a]);
}

}  // namespace kd

#endif
