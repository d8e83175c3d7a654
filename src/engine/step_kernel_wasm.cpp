// The particle step with WebAssembly's 128-bit SIMD: the reference definition
// of step_kernel.cpp, four floats or two doubles at a time, bit for bit the
// same. The compiler's own vector code of the portable kernel rounds every
// double to float one lane at a time (extract, demote, insert); here each
// rounding is one two-lane conversion (f32x4.demote_f64x2_zero), and each
// widening one f64x2.promote_low_f32x4.
#include "engine/step_kernel_blocks.h"

#ifdef KD_HAVE_WASM_SIMD_KERNEL

#include <wasm_simd128.h>

namespace kd {

namespace {

// Four floats as two pairs of doubles, and back (rounded once each).
struct Wide {
  v128_t Low, High;
};
inline Wide Widen(v128_t f) {
  return {wasm_f64x2_promote_low_f32x4(f), wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(f, f, 2, 3, 0, 1))};
}
inline v128_t Narrow(Wide d) {
  return wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(d.Low), wasm_f32x4_demote_f64x2_zero(d.High), 0, 1, 4, 5);
}

// (dx*dx + dy*dy + dz*dz + ep) of two particles, in the reference's order.
inline v128_t SquaredSum(v128_t dx, v128_t dy, v128_t dz, v128_t ep) {
  return wasm_f64x2_add(
      wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(dx, dx), wasm_f64x2_mul(dy, dy)), wasm_f64x2_mul(dz, dz)), ep);
}

// (float)((double)r*r*r) of two doubles made from floats.
inline v128_t Cube(v128_t r) { return wasm_f64x2_mul(wasm_f64x2_mul(r, r), r); }

// (float)(a - b), (float)(-(double)k2*d2 - (double)k1*d1) and the like are
// all built from these pair operations.
inline v128_t Pull(v128_t nk2, v128_t d2, v128_t k1, v128_t d1) {
  return wasm_f64x2_sub(wasm_f64x2_mul(nk2, d2), wasm_f64x2_mul(k1, d1));
}

// `count` particles, a multiple of four.
void WasmGroups(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz, int count) {
  const v128_t c2x = wasm_f64x2_splat(c.C2x), c2y = wasm_f64x2_splat(c.C2y), c2z = wasm_f64x2_splat(c.C2z);
  const v128_t c1x = wasm_f64x2_splat(c.C1x), c1y = wasm_f64x2_splat(c.C1y), c1z = wasm_f64x2_splat(c.C1z);
  const v128_t ep = wasm_f64x2_splat(c.Ep), h = wasm_f64x2_splat(c.H);
  const v128_t gm2 = wasm_f32x4_splat(c.GM2), gm1 = wasm_f32x4_splat(c.GM1);
  for (int i = 0; i < count; i += 4) {
    const Wide px = Widen(wasm_v128_load(x + i)), py = Widen(wasm_v128_load(y + i)), pz = Widen(wasm_v128_load(z + i));
    Wide dx2, dy2, dz2, dx1, dy1, dz1, d2sq, d1sq;
    for (int half = 0; half < 2; ++half) {
      v128_t Wide::*part = half ? &Wide::High : &Wide::Low;
      dx2.*part = wasm_f64x2_sub(px.*part, c2x), dy2.*part = wasm_f64x2_sub(py.*part, c2y);
      dz2.*part = wasm_f64x2_sub(pz.*part, c2z);
      dx1.*part = wasm_f64x2_sub(px.*part, c1x), dy1.*part = wasm_f64x2_sub(py.*part, c1y);
      dz1.*part = wasm_f64x2_sub(pz.*part, c1z);
      d2sq.*part = SquaredSum(dx2.*part, dy2.*part, dz2.*part, ep);
      d1sq.*part = SquaredSum(dx1.*part, dy1.*part, dz1.*part, ep);
    }
    // sqrtf and float division are correctly rounded: the reference's bits.
    const Wide r2 = Widen(wasm_f32x4_sqrt(Narrow(d2sq))), r1 = Widen(wasm_f32x4_sqrt(Narrow(d1sq)));
    const v128_t k2 = wasm_f32x4_div(gm2, Narrow({Cube(r2.Low), Cube(r2.High)}));
    const v128_t k1 = wasm_f32x4_div(gm1, Narrow({Cube(r1.Low), Cube(r1.High)}));
    const Wide nk2 = Widen(wasm_f32x4_neg(k2)), kk1 = Widen(k1);
    const auto component = [&](float* position, float* velocity, const Wide& p, const Wide& d2, const Wide& d1) {
      const Wide a =
          Widen(Narrow({Pull(nk2.Low, d2.Low, kk1.Low, d1.Low), Pull(nk2.High, d2.High, kk1.High, d1.High)}));
      const Wide v = Widen(wasm_v128_load(velocity + i));
      const v128_t w =
          Narrow({wasm_f64x2_add(v.Low, wasm_f64x2_mul(a.Low, h)), wasm_f64x2_add(v.High, wasm_f64x2_mul(a.High, h))});
      wasm_v128_store(velocity + i, w);
      const Wide wd = Widen(w);
      wasm_v128_store(position + i, Narrow({wasm_f64x2_add(p.Low, wasm_f64x2_mul(wd.Low, h)),
                                            wasm_f64x2_add(p.High, wasm_f64x2_mul(wd.High, h))}));
    };
    component(x, vx, px, dx2, dx1);
    component(y, vy, py, dy2, dy1);
    component(z, vz, pz, dz2, dz1);
  }
}

}  // namespace

// The groups of four in place, the last few particles through a zero-padded
// group on the stack: a run's blocks (205 particles at the reference speed)
// then cost no padding of a whole block of the other kernels.
void WasmSimdParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                          int count) {
  // The processed kick (the companion's adaptive scheme, not the page's
  // menus) through the portable kernel: the same bits.
  if (c.KickGradient != 0) return PortableParticleStep(c, x, y, z, vx, vy, vz, count);
  constexpr int Group = 4;
  const int whole = count / Group * Group;
  if (whole > 0) WasmGroups(c, x, y, z, vx, vy, vz, whole);
  const int rest = count - whole;
  if (rest == 0) return;
  alignas(16) float tail[6][Group] = {};
  float* const arrays[6] = {x + whole, y + whole, z + whole, vx + whole, vy + whole, vz + whole};
  for (int a = 0; a < 6; ++a) std::copy_n(arrays[a], rest, tail[a]);
  WasmGroups(c, tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], Group);
  for (int a = 0; a < 6; ++a) std::copy_n(tail[a], rest, arrays[a]);
}

}  // namespace kd

#endif
