// Pairs of doubles made from floats and back, with WebAssembly's 128-bit
// SIMD: the conversions that the page's particle step and plot share. Each
// rounding is one f32x4.demote_f64x2_zero, each widening one
// f64x2.promote_low_f32x4.
#pragma once

#ifdef __wasm_simd128__

#include <wasm_simd128.h>

namespace kd::simd128 {

// The compiler sees through a demote followed by a promote of the same two
// lanes and then converts the pair one lane at a time; a value it cannot
// look into keeps both conversions whole.
inline v128_t Opaque(v128_t v) {
  __asm__("" : "+r"(v));
  return v;
}

// Two doubles rounded to float, in lanes 0 and 1 (2 and 3 are zero).
inline v128_t Demote(v128_t d) { return Opaque(wasm_f32x4_demote_f64x2_zero(d)); }
// Floats 0 and 1, or 2 and 3, of four as doubles.
inline v128_t PromoteLow(v128_t f) { return wasm_f64x2_promote_low_f32x4(f); }
inline v128_t PromoteHigh(v128_t f) { return wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(f, f, 2, 3, 2, 3)); }
// Four floats from two pairs of doubles, each rounded once.
inline v128_t Joined(v128_t low, v128_t high) { return wasm_i32x4_shuffle(Demote(low), Demote(high), 0, 1, 4, 5); }
// A double rounded to float and back.
inline v128_t RoundToFloat(v128_t d) { return PromoteLow(Demote(d)); }
// Two floats from memory as doubles; two stored from doubles.
inline v128_t LoadPair(const float* at) { return PromoteLow(wasm_v128_load64_zero(at)); }
inline void StorePair(float* at, v128_t d) { wasm_v128_store64_lane(at, Demote(d), 0); }

}  // namespace kd::simd128

#endif
