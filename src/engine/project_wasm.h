// The projection of four particles at once with WebAssembly's 128-bit SIMD:
// Project (view.h) lane by lane, the same pixels. Particle by particle, the
// projection's tests and roundings were most of the page's plot.
#pragma once

#ifdef __wasm_simd128__
#define KD_HAVE_WASM_PROJECTION 1

#include "engine/simd128_pairs.h"
#include "engine/view.h"

namespace kd {

// (float)(q * Observer / (Observer - z)) of four floats q, z.
inline v128_t PerspectiveOf(v128_t q, v128_t z) {
  const v128_t observer = wasm_f64x2_splat(133.5);
  const auto half = [&](v128_t qd, v128_t zd) {
    return wasm_f64x2_div(wasm_f64x2_mul(qd, observer), wasm_f64x2_sub(observer, zd));
  };
  using namespace simd128;
  return Joined(half(PromoteLow(q), PromoteLow(z)), half(PromoteHigh(q), PromoteHigh(z)));
}

// The projection's per-view quantities in lanes, worked out once a plot.
struct ProjectionLanes {
  bool Perspective;
  v128_t Scale;             // PixelsPerUnit * Zoom, two doubles
  v128_t LimitX, LimitY;    // two doubles each
  v128_t BehindX, BehindY;  // four floats: where a point at or behind the observer goes
};

inline ProjectionLanes LanesOf(const Projection& view) {
  constexpr double PixelsPerUnit = 6.0;
  return {view.Perspective,
          wasm_f64x2_splat(PixelsPerUnit * view.Zoom),
          wasm_f64x2_splat(view.LimitX),
          wasm_f64x2_splat(view.LimitY),
          wasm_f32x4_splat(static_cast<float>(54.0 / view.Zoom)),
          wasm_f32x4_splat(static_cast<float>(39.0 / view.Zoom))};
}

// One axis: 320 + rint(scale * s) (or 240 - ...) where |s| <= limit and the
// offset |scale * s| <= half_px hold, else `off`. A NaN fails both tests.
// Adding 1.5 * 2^52 to an offset below 2^51 rounds it to an integer as rint
// does (halves to even), and leaves that integer in the low 32 bits of the
// sum; the lanes that fail the tests are replaced anyway.
inline v128_t PixelOf(v128_t s, v128_t scale, v128_t limit, double half_px, int centre_px, bool down, int off) {
  const v128_t rounding = wasm_f64x2_splat(6755399441055744.0);
  const auto half = [&](v128_t sd, v128_t& sum) {
    const v128_t d = wasm_f64x2_mul(scale, sd);
    sum = wasm_f64x2_add(d, rounding);
    return wasm_v128_and(wasm_f64x2_le(wasm_f64x2_abs(sd), limit),
                         wasm_f64x2_le(wasm_f64x2_abs(d), wasm_f64x2_splat(half_px)));
  };
  v128_t low, high;
  const v128_t lowInside = half(simd128::PromoteLow(s), low), highInside = half(simd128::PromoteHigh(s), high);
  const v128_t offset = wasm_i32x4_shuffle(low, high, 0, 2, 4, 6);
  const v128_t inside = wasm_i32x4_shuffle(lowInside, highInside, 0, 2, 4, 6);
  const v128_t centre = wasm_i32x4_splat(centre_px);
  const v128_t pixel = down ? wasm_i32x4_sub(centre, offset) : wasm_i32x4_add(centre, offset);
  return wasm_v128_bitselect(pixel, wasm_i32x4_splat(off), inside);
}

// The columns and rows (32-bit lanes) of particles i..i+3: each in 0..640
// and 0..480, the places off the screen included.
inline void ProjectFour(const ProjectionLanes& view, const float* x, const float* y, const float* z, v128_t& column,
                        v128_t& row) {
  v128_t sx = wasm_v128_load(x), sy = wasm_v128_load(y);
  if (view.Perspective) {
    const v128_t zs = wasm_v128_load(z);
    const v128_t behind = wasm_f32x4_ge(zs, wasm_f32x4_splat(133.5f));
    sx = wasm_v128_bitselect(view.BehindX, PerspectiveOf(sx, zs), behind);
    sy = wasm_v128_bitselect(view.BehindY, PerspectiveOf(sy, zs), behind);
  }
  column = PixelOf(sx, view.Scale, view.LimitX, 320.5, 320, false, OffScreenColumn);
  row = PixelOf(sy, view.Scale, view.LimitY, 240.5, 240, true, OffScreenRow);
  // Under the axes drawing in the top-left corner (UnderAxesCircle).
  constexpr int Radius = 52;
  const v128_t radius = wasm_i32x4_splat(Radius), diameter = wasm_i32x4_splat(2 * Radius);
  const v128_t dc = wasm_i32x4_sub(column, radius), dr = wasm_i32x4_sub(row, radius);
  const v128_t under = wasm_v128_and(
      wasm_v128_and(wasm_i32x4_le(column, diameter), wasm_i32x4_le(row, diameter)),
      wasm_i32x4_le(wasm_i32x4_add(wasm_i32x4_mul(dc, dc), wasm_i32x4_mul(dr, dr)), wasm_i32x4_splat(Radius * Radius)));
  column = wasm_v128_bitselect(wasm_i32x4_splat(OffScreenColumn), column, under);
  row = wasm_v128_bitselect(wasm_i32x4_splat(OffScreenRow), row, under);
}

}  // namespace kd

#endif
