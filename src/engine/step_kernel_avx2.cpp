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

// k = GM / r^3 of eight particles from their r: the division runs in float,
// which gives the reference's bits (see step_kernel.cpp), as the square root
// that gives r does.
KD_AVX2 inline __m256 Factor(__m256 r, __m256 gm) { return _mm256_div_ps(gm, Cube(r)); }

// One component of four particles' pull, rounded to float. `wide` is the
// position already widened to double by the factor pass.
KD_AVX2 __attribute__((always_inline)) inline __m128 PullOf(const double* wide, __m256d nk2, __m256d k1, __m256d c2,
                                                            __m256d c1) {
  const __m256d p = _mm256_load_pd(wide);
  return _mm256_cvtpd_ps(
      _mm256_sub_pd(_mm256_mul_pd(nk2, _mm256_sub_pd(p, c2)), _mm256_mul_pd(k1, _mm256_sub_pd(p, c1))));
}

// One component of four particles: w := w + a*h, then p := p + w*h. a*h and
// w*h are products of floats, exact in double, so the fused forms round
// exactly once, as the reference does.
KD_AVX2 __attribute__((always_inline)) inline void KickAndDrift(float* position, float* velocity, const double* wide,
                                                                __m128 a, __m256d h) {
  const __m128 w = _mm256_cvtpd_ps(_mm256_fmadd_pd(_mm256_cvtps_pd(a), h, _mm256_cvtps_pd(_mm_loadu_ps(velocity))));
  _mm_storeu_ps(velocity, w);
  _mm_storeu_ps(position, _mm256_cvtpd_ps(_mm256_fmadd_pd(_mm256_cvtps_pd(w), h, _mm256_load_pd(wide))));
}

// (e . v) * scale of eight particles, in the reference's order.
KD_AVX2 __attribute__((always_inline)) inline __m256 Along(const __m256 e[3], const __m256 v[3], __m256 scale) {
  return _mm256_mul_ps(
      _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(e[0], v[0]), _mm256_mul_ps(e[1], v[1])), _mm256_mul_ps(e[2], v[2])),
      scale);
}

// The processed kick's tidal term of eight particles (the reference's, in
// float), into their pulls a: a - (k2 (a - s2 e2) + k1 (a - s1 e1)) W with
// e the distances from the cores and s = (e . a) k r t.
KD_AVX2 __attribute__((always_inline)) inline void AddTidalTerm(const float* x, const float* y, const float* z,
                                                                float* const a[3], __m256 k2, __m256 k1, __m256 r2,
                                                                __m256 r1, const StepConstants& c) {
  const __m256 p[3] = {_mm256_loadu_ps(x), _mm256_loadu_ps(y), _mm256_loadu_ps(z)};
  const __m256 e2[3] = {_mm256_sub_ps(p[0], _mm256_set1_ps(c.C2x)), _mm256_sub_ps(p[1], _mm256_set1_ps(c.C2y)),
                        _mm256_sub_ps(p[2], _mm256_set1_ps(c.C2z))};
  const __m256 e1[3] = {_mm256_sub_ps(p[0], _mm256_set1_ps(c.C1x)), _mm256_sub_ps(p[1], _mm256_set1_ps(c.C1y)),
                        _mm256_sub_ps(p[2], _mm256_set1_ps(c.C1z))};
  const __m256 pull[3] = {_mm256_load_ps(a[0]), _mm256_load_ps(a[1]), _mm256_load_ps(a[2])};
  const __m256 s2 = Along(e2, pull, _mm256_mul_ps(_mm256_mul_ps(k2, r2), _mm256_set1_ps(TidalScale(c.GM2))));
  const __m256 s1 = Along(e1, pull, _mm256_mul_ps(_mm256_mul_ps(k1, r1), _mm256_set1_ps(TidalScale(c.GM1))));
  const __m256 w = _mm256_set1_ps(c.KickGradient);
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    const __m256 tide = _mm256_add_ps(_mm256_mul_ps(k2, _mm256_sub_ps(pull[k], _mm256_mul_ps(s2, e2[k]))),
                                      _mm256_mul_ps(k1, _mm256_sub_ps(pull[k], _mm256_mul_ps(s1, e1[k]))));
    _mm256_store_ps(a[k], _mm256_sub_ps(pull[k], _mm256_mul_ps(tide, w)));
  }
}

// N particles, a multiple of KernelGroup up to KernelBlock.
template <int N, bool Processed>
KD_AVX2 void Avx2Block(const StepConstants& constants, float* x, float* y, float* z, float* vx, float* vy, float* vz) {
  static_assert(N % KernelGroup == 0 && N <= KernelBlock);
  const Avx2Constants c = Broadcast(constants);
  // The factors of the block and its positions in double: the conversions
  // are the bottleneck, so each position is widened only once.
  alignas(32) float k2[KernelBlock], k1[KernelBlock], r2[KernelBlock], r1[KernelBlock];
  alignas(32) double wide[3][KernelBlock];
  for (int i = 0; i < N; i += 8) {
    const __m256d p[2][3] = {{_mm256_cvtps_pd(_mm_loadu_ps(x + i)), _mm256_cvtps_pd(_mm_loadu_ps(y + i)),
                              _mm256_cvtps_pd(_mm_loadu_ps(z + i))},
                             {_mm256_cvtps_pd(_mm_loadu_ps(x + i + 4)), _mm256_cvtps_pd(_mm_loadu_ps(y + i + 4)),
                              _mm256_cvtps_pd(_mm_loadu_ps(z + i + 4))}};
    for (int half = 0; half < 2; ++half)
      for (int a = 0; a < 3; ++a) _mm256_store_pd(wide[a] + i + 4 * half, p[half][a]);
    const __m256 d2 = _mm256_sqrt_ps(DistancesSquared(p, c.C2x, c.C2y, c.C2z, c.Ep));
    const __m256 d1 = _mm256_sqrt_ps(DistancesSquared(p, c.C1x, c.C1y, c.C1z, c.Ep));
    _mm256_store_ps(k2 + i, Factor(d2, c.GM2));
    _mm256_store_ps(k1 + i, Factor(d1, c.GM1));
    if constexpr (Processed) _mm256_store_ps(r2 + i, d2), _mm256_store_ps(r1 + i, d1);
  }
  const __m256d signBit = _mm256_set1_pd(-0.0);
  if constexpr (!Processed) {
    for (int i = 0; i < N; i += 4) {
      // -(double)k2 exactly: the sign flipped, as the reference negates.
      const __m256d nk2 = _mm256_xor_pd(_mm256_cvtps_pd(_mm_load_ps(k2 + i)), signBit);
      const __m256d kk1 = _mm256_cvtps_pd(_mm_load_ps(k1 + i));
      KickAndDrift(x + i, vx + i, wide[0] + i, PullOf(wide[0] + i, nk2, kk1, c.C2x, c.C1x), c.H);
      KickAndDrift(y + i, vy + i, wide[1] + i, PullOf(wide[1] + i, nk2, kk1, c.C2y, c.C1y), c.H);
      KickAndDrift(z + i, vz + i, wide[2] + i, PullOf(wide[2] + i, nk2, kk1, c.C2z, c.C1z), c.H);
    }
    return;
  }
  // The processed kick: the pulls of the block, then their tidal term eight
  // at a time in float, then the kick and the drift.
  alignas(32) float pull[3][KernelBlock];
  for (int i = 0; i < N; i += 4) {
    const __m256d nk2 = _mm256_xor_pd(_mm256_cvtps_pd(_mm_load_ps(k2 + i)), signBit);
    const __m256d kk1 = _mm256_cvtps_pd(_mm_load_ps(k1 + i));
    _mm_store_ps(pull[0] + i, PullOf(wide[0] + i, nk2, kk1, c.C2x, c.C1x));
    _mm_store_ps(pull[1] + i, PullOf(wide[1] + i, nk2, kk1, c.C2y, c.C1y));
    _mm_store_ps(pull[2] + i, PullOf(wide[2] + i, nk2, kk1, c.C2z, c.C1z));
  }
  for (int i = 0; i < N; i += 8) {
    float* const at[3] = {pull[0] + i, pull[1] + i, pull[2] + i};
    AddTidalTerm(x + i, y + i, z + i, at, _mm256_load_ps(k2 + i), _mm256_load_ps(k1 + i), _mm256_load_ps(r2 + i),
                 _mm256_load_ps(r1 + i), constants);
  }
  for (int i = 0; i < N; i += 4) {
    KickAndDrift(x + i, vx + i, wide[0] + i, _mm_load_ps(pull[0] + i), c.H);
    KickAndDrift(y + i, vy + i, wide[1] + i, _mm_load_ps(pull[1] + i), c.H);
    KickAndDrift(z + i, vz + i, wide[2] + i, _mm_load_ps(pull[2] + i), c.H);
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
