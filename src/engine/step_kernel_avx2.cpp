// The particle step with AVX2: the reference definition of step_kernel.cpp,
// eight floats or four doubles at a time, bit for bit the same. Built for the
// AVX2 target function by function, so the file compiles for any x86-64 and
// runs only where ProcessorHasAvx2 says so.
#include "engine/step_kernel_blocks.h"

#ifdef KD_HAVE_AVX2_KERNEL

#include <immintrin.h>

#define KD_AVX2 __attribute__((target("avx2,fma")))

namespace kd {

bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

namespace {

struct Avx2Constants {
  __m256d C2x, C2y, C2z, C1x, C1y, C1z, Ep, H;
  __m256 GM2, GM1;
};

KD_AVX2 inline Avx2Constants Broadcast(const StepConstants& c) {
  return {_mm256_set1_pd(c.C2x), _mm256_set1_pd(c.C2y), _mm256_set1_pd(c.C2z), _mm256_set1_pd(c.C1x),
          _mm256_set1_pd(c.C1y), _mm256_set1_pd(c.C1z), _mm256_set1_pd(c.Ep),  _mm256_set1_pd(c.H),
          _mm256_set1_ps(c.GM2), _mm256_set1_ps(c.GM1)};
}

// (float)(dx*dx + dy*dy + dz*dz + ep) of four particles, in the reference's order.
KD_AVX2 inline __m128 DistanceSquared(__m256d px, __m256d py, __m256d pz, __m256d cx, __m256d cy, __m256d cz,
                                      __m256d ep) {
  const __m256d dx = _mm256_sub_pd(px, cx), dy = _mm256_sub_pd(py, cy), dz = _mm256_sub_pd(pz, cz);
  const __m256d sum = _mm256_add_pd(
      _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz)), ep);
  return _mm256_cvtpd_ps(sum);
}

// (float)((double)r*r*r) of eight floats, four doubles at a time.
KD_AVX2 inline __m256 Cube(__m256 r) {
  const __m256d lo = _mm256_cvtps_pd(_mm256_castps256_ps128(r));
  const __m256d hi = _mm256_cvtps_pd(_mm256_extractf128_ps(r, 1));
  return _mm256_set_m128(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(hi, hi), hi)),
                         _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(lo, lo), lo)));
}

// d^2 + eps^2 of eight particles against one core.
KD_AVX2 inline __m256 DistancesSquared(const __m256d p[2][3], __m256d cx, __m256d cy, __m256d cz, __m256d ep) {
  return _mm256_set_m128(DistanceSquared(p[1][0], p[1][1], p[1][2], cx, cy, cz, ep),
                         DistanceSquared(p[0][0], p[0][1], p[0][2], cx, cy, cz, ep));
}

// k = GM / r^3 of eight particles from their d^2 + eps^2: sqrt and division
// run in float, which gives the reference's bits (see step_kernel.cpp).
KD_AVX2 inline __m256 Factor(__m256 dsq, __m256 gm) { return _mm256_div_ps(gm, Cube(_mm256_sqrt_ps(dsq))); }

// One component of four particles: a, then w := w + a*h, then p := p + w*h.
// a*h and w*h are products of floats, exact in double, so the fused forms
// round exactly once, as the reference does. `wide` is the position already
// widened to double by the factor pass.
KD_AVX2 inline void Update(float* position, float* velocity, const double* wide, __m256d nk2, __m256d k1, __m256d c2,
                           __m256d c1, __m256d h) {
  const __m256d p = _mm256_load_pd(wide);
  const __m256d a = _mm256_sub_pd(_mm256_mul_pd(nk2, _mm256_sub_pd(p, c2)), _mm256_mul_pd(k1, _mm256_sub_pd(p, c1)));
  const __m128 af = _mm256_cvtpd_ps(a);
  const __m128 w = _mm256_cvtpd_ps(_mm256_fmadd_pd(_mm256_cvtps_pd(af), h, _mm256_cvtps_pd(_mm_loadu_ps(velocity))));
  _mm_storeu_ps(velocity, w);
  _mm_storeu_ps(position, _mm256_cvtpd_ps(_mm256_fmadd_pd(_mm256_cvtps_pd(w), h, p)));
}

KD_AVX2 inline __m256d Rounded(__m256d a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }

// (float)((d . a) * inverse) of four particles, in the reference's order.
KD_AVX2 inline __m256d Along(const __m256d d[3], const __m256d a[3], __m256d inverse) {
  const __m256d dot =
      _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(d[0], a[0]), _mm256_mul_pd(d[1], a[1])), _mm256_mul_pd(d[2], a[2]));
  return Rounded(_mm256_mul_pd(dot, inverse));
}

// The processed kick of four particles (the reference's tidal term), then
// the kick and the drift of all three components. `i2`, `i1` are 3 / d^2.
KD_AVX2 inline void ProcessedUpdate(float* const position[3], float* const velocity[3], const double* const wide[3],
                                    __m256d nk2, __m256d k1, __m256d i2, __m256d i1, const Avx2Constants& c,
                                    __m256d w) {
  const __m256d c2[3] = {c.C2x, c.C2y, c.C2z}, c1[3] = {c.C1x, c.C1y, c.C1z};
  __m256d p[3], d2[3], d1[3], a[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = _mm256_load_pd(wide[k]);
    d2[k] = _mm256_sub_pd(p[k], c2[k]), d1[k] = _mm256_sub_pd(p[k], c1[k]);
    a[k] = Rounded(_mm256_sub_pd(_mm256_mul_pd(nk2, d2[k]), _mm256_mul_pd(k1, d1[k])));
  }
  const __m256d s2 = Along(d2, a, i2), s1 = Along(d1, a, i1);
  for (int k = 0; k < 3; ++k) {
    const __m256d g = Rounded(_mm256_sub_pd(_mm256_mul_pd(nk2, _mm256_sub_pd(a[k], _mm256_mul_pd(s2, d2[k]))),
                                            _mm256_mul_pd(k1, _mm256_sub_pd(a[k], _mm256_mul_pd(s1, d1[k])))));
    // g*w and the kick's and the drift's products are of floats: exact.
    const __m256d kicked = Rounded(_mm256_fmadd_pd(g, w, a[k]));
    const __m128 v = _mm256_cvtpd_ps(_mm256_fmadd_pd(kicked, c.H, _mm256_cvtps_pd(_mm_loadu_ps(velocity[k]))));
    _mm_storeu_ps(velocity[k], v);
    _mm_storeu_ps(position[k], _mm256_cvtpd_ps(_mm256_fmadd_pd(_mm256_cvtps_pd(v), c.H, p[k])));
  }
}

// N particles, a multiple of KernelGroup up to KernelBlock.
template <int N, bool Processed>
KD_AVX2 void Avx2Block(const StepConstants& constants, float* x, float* y, float* z, float* vx, float* vy, float* vz) {
  static_assert(N % KernelGroup == 0 && N <= KernelBlock);
  const Avx2Constants c = Broadcast(constants);
  // The factors of the block and its positions in double: the conversions
  // are the bottleneck, so each position is widened only once.
  alignas(32) float k2[KernelBlock], k1[KernelBlock], i2[KernelBlock], i1[KernelBlock];
  alignas(32) double wide[3][KernelBlock];
  for (int i = 0; i < N; i += 8) {
    const __m256d p[2][3] = {{_mm256_cvtps_pd(_mm_loadu_ps(x + i)), _mm256_cvtps_pd(_mm_loadu_ps(y + i)),
                              _mm256_cvtps_pd(_mm_loadu_ps(z + i))},
                             {_mm256_cvtps_pd(_mm_loadu_ps(x + i + 4)), _mm256_cvtps_pd(_mm_loadu_ps(y + i + 4)),
                              _mm256_cvtps_pd(_mm_loadu_ps(z + i + 4))}};
    for (int half = 0; half < 2; ++half)
      for (int a = 0; a < 3; ++a) _mm256_store_pd(wide[a] + i + 4 * half, p[half][a]);
    const __m256 d2sq = DistancesSquared(p, c.C2x, c.C2y, c.C2z, c.Ep);
    const __m256 d1sq = DistancesSquared(p, c.C1x, c.C1y, c.C1z, c.Ep);
    _mm256_store_ps(k2 + i, Factor(d2sq, c.GM2));
    _mm256_store_ps(k1 + i, Factor(d1sq, c.GM1));
    if constexpr (Processed) {
      const __m256 three = _mm256_set1_ps(3.0f);
      _mm256_store_ps(i2 + i, _mm256_div_ps(three, d2sq));
      _mm256_store_ps(i1 + i, _mm256_div_ps(three, d1sq));
    }
  }
  const __m256d signBit = _mm256_set1_pd(-0.0);
  const __m256d w = _mm256_set1_pd(constants.KickGradient);
  for (int i = 0; i < N; i += 4) {
    // -(double)k2 exactly: the sign flipped, as the reference negates.
    const __m256d nk2 = _mm256_xor_pd(_mm256_cvtps_pd(_mm_load_ps(k2 + i)), signBit);
    const __m256d kk1 = _mm256_cvtps_pd(_mm_load_ps(k1 + i));
    if constexpr (Processed) {
      float* const position[3] = {x + i, y + i, z + i};
      float* const velocity[3] = {vx + i, vy + i, vz + i};
      const double* const at[3] = {wide[0] + i, wide[1] + i, wide[2] + i};
      ProcessedUpdate(position, velocity, at, nk2, kk1, _mm256_cvtps_pd(_mm_load_ps(i2 + i)),
                      _mm256_cvtps_pd(_mm_load_ps(i1 + i)), c, w);
      continue;
    }
    Update(x + i, vx + i, wide[0] + i, nk2, kk1, c.C2x, c.C1x, c.H);
    Update(y + i, vy + i, wide[1] + i, nk2, kk1, c.C2y, c.C1y, c.H);
    Update(z + i, vz + i, wide[2] + i, nk2, kk1, c.C2z, c.C1z, c.H);
  }
}

}  // namespace

KD_AVX2 void Avx2ParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                              int count) {
  StepInBlocks(
      [](auto n, const StepConstants& k, float* bx, float* by, float* bz, float* bvx, float* bvy, float* bvz) {
        if (k.KickGradient != 0) Avx2Block<decltype(n)::value, true>(k, bx, by, bz, bvx, bvy, bvz);
        else Avx2Block<decltype(n)::value, false>(k, bx, by, bz, bvx, bvy, bvz);
      },
      c, x, y, z, vx, vy, vz, count);
}

}  // namespace kd

#endif
