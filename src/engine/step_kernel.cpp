// The particle step: its reference definition, the plain and the portable
// kernel, the choice of kernel for this processor, and the step of the cores.
//
// Reference definition of one particle step. Every named quantity is a float;
// within a formula the sums and products are doubles, rounded once to float
// where the quantity is stored. p - C is formed in double inside each formula.
//
//   dx2 = (double)x - C2x  (likewise y, z; and dx1.. with C1)
//   d2sq = (float)(dx2*dx2 + dy2*dy2 + dz2*dz2 + Ep)      summed in this order
//   r2   = (float)sqrt((double)d2sq)
//   r2c  = (float)((double)r2 * r2 * r2)
//   k2   = (float)(GM2 / (double)r2c)                     (likewise d1sq, r1, r1c, k1)
//   ax   = (float)(-(double)k2 * dx2 - (double)k1 * dx1)  per component
// and, for the processed kick (KickGradient W > 0), its tidal term, a small
// correction, all in float (each operation rounded, in this order):
//   ex2  = x - C2x  (likewise ey2, ez2; and ex1.. with C1)
//   i2   = k2 * r2 * t2,  t2 = 3 / GM2 (0 if GM2 is 0)    3 / d2sq as 3 k2 r2 / GM2
//   s2   = (ex2*ax + ey2*ay + ez2*az) * i2                (likewise i1, s1)
//   ax'  = ax - (k2 * (ax - s2*ex2) + k1 * (ax - s1*ex1)) * W    per component
// then, with ax' for ax,
//   vx   = (float)(vx + (double)ax * H)
//   x    = (float)(x + (double)vx * H)                    with the new vx
//
// The processed kick is the kick of the potential V - H^2/24 |grad V|^2:
// its pull a + H^2/12 J a, J = da/dx the cores' tidal tensor, for a
// softened point mass J a = -k (a - 3 d (d.a) / (d^2 + eps^2)). With it the
// leapfrog's orbits keep their frequencies to fourth order in H (its phases
// no longer run ahead by H^2), at the price of a bounded O(H^2) offset of
// the positions (block_steps.h).
//
// Why the fast kernels may take float shortcuts without changing a bit:
// - sqrt and division are correctly rounded, and a double has 53 >= 2*24 + 2
//   bits, so rounding the exact result first to double and then to float
//   gives the same float as rounding it once: (float)sqrt((double)f) ==
//   sqrtf(f) and (float)((double)a / b) == a / b for floats f, a, b.
// - The product of two floats is exact in double, so a fused multiply-add is
//   allowed where such a product is added (ax*H + vx, vx*H + x) and nowhere
//   else: dx2*dx2 and k2*dx2 are products of doubles and are rounded.
// - The cube and the distances stay in double: (double)r2*r2 is exact but
//   its product with r2 is rounded twice, and no float form gives those bits.
#include "engine/step_kernel.h"

#include <cmath>

#include "engine/step_kernel_blocks.h"

namespace kd {

RunConstants MakeRunConstants(const RunState& run) {
  RunConstants k;
  k.GM2 = static_cast<float>(static_cast<double>(run.Gravity) * run.Galaxy[2].Mass);
  k.GM1 = static_cast<float>(static_cast<double>(run.Gravity) * run.Galaxy[1].Mass);
  k.Ep = static_cast<float>(static_cast<double>(run.EpsilonParticle) * run.EpsilonParticle);
  k.Eg = static_cast<float>(static_cast<double>(run.EpsilonGalaxy) * run.EpsilonGalaxy);
  k.H = run.Step;
  return k;
}

StepConstants MakeStepConstants(const RunConstants& k, const GalaxyState& core2, const GalaxyState& core1) {
  StepConstants c;
  c.GM2 = k.GM2, c.GM1 = k.GM1, c.Ep = k.Ep, c.H = k.H;
  c.C2x = core2.PositionX, c.C2y = core2.PositionY, c.C2z = core2.PositionZ;
  c.C1x = core1.PositionX, c.C1y = core1.PositionY, c.C1z = core1.PositionZ;
  return c;
}

namespace {

// The processed kick's tidal term, as the reference above defines it, added
// to the pull (ax, ay, az): -W J a in float. (e2, e1: the particle's
// distances from the cores, ex, ey, ez.)
inline void AddTidalTerm(float w, float k2, float k1, float r2, float r1, float t2, float t1, const float e2[3],
                         const float e1[3], float& ax, float& ay, float& az) {
  const float i2 = k2 * r2 * t2, i1 = k1 * r1 * t1;
  const float s2 = (e2[0] * ax + e2[1] * ay + e2[2] * az) * i2;
  const float s1 = (e1[0] * ax + e1[1] * ay + e1[2] * az) * i1;
  const auto with = [&](float along, float d2, float d1) {
    return along - (k2 * (along - s2 * d2) + k1 * (along - s1 * d1)) * w;
  };
  const float bx = with(ax, e2[0], e1[0]), by = with(ay, e2[1], e1[1]), bz = with(az, e2[2], e1[2]);
  ax = bx, ay = by, az = bz;
}

// The processed kick's tidal term of a particle at (x, y, z).
inline void AddTidalTermAt(const StepConstants& c, float x, float y, float z, float k2, float k1, float r2, float r1,
                           float& ax, float& ay, float& az) {
  const float e2[3] = {x - c.C2x, y - c.C2y, z - c.C2z}, e1[3] = {x - c.C1x, y - c.C1y, z - c.C1z};
  AddTidalTerm(c.KickGradient, k2, k1, r2, r1, TidalScale(c.GM2), TidalScale(c.GM1), e2, e1, ax, ay, az);
}

// The reference definition above, literally, for one particle.
inline void StepOneParticle(const StepConstants& c, float& x, float& y, float& z, float& vx, float& vy, float& vz) {
  const double dx2 = static_cast<double>(x) - c.C2x;
  const double dy2 = static_cast<double>(y) - c.C2y;
  const double dz2 = static_cast<double>(z) - c.C2z;
  const double dx1 = static_cast<double>(x) - c.C1x;
  const double dy1 = static_cast<double>(y) - c.C1y;
  const double dz1 = static_cast<double>(z) - c.C1z;
  const float d2sq = static_cast<float>(dx2 * dx2 + dy2 * dy2 + dz2 * dz2 + c.Ep);
  const float d1sq = static_cast<float>(dx1 * dx1 + dy1 * dy1 + dz1 * dz1 + c.Ep);
  const float r2 = static_cast<float>(std::sqrt(static_cast<double>(d2sq)));
  const float r1 = static_cast<float>(std::sqrt(static_cast<double>(d1sq)));
  const float r2c = static_cast<float>(static_cast<double>(r2) * r2 * r2);
  const float r1c = static_cast<float>(static_cast<double>(r1) * r1 * r1);
  const float k2 = static_cast<float>(static_cast<double>(c.GM2) / r2c);
  const float k1 = static_cast<float>(static_cast<double>(c.GM1) / r1c);
  float ax = static_cast<float>(-static_cast<double>(k2) * dx2 - static_cast<double>(k1) * dx1);
  float ay = static_cast<float>(-static_cast<double>(k2) * dy2 - static_cast<double>(k1) * dy1);
  float az = static_cast<float>(-static_cast<double>(k2) * dz2 - static_cast<double>(k1) * dz1);
  if (c.KickGradient != 0) AddTidalTermAt(c, x, y, z, k2, k1, r2, r1, ax, ay, az);
  vx = static_cast<float>(vx + static_cast<double>(ax) * c.H);
  vy = static_cast<float>(vy + static_cast<double>(ay) * c.H);
  vz = static_cast<float>(vz + static_cast<double>(az) * c.H);
  x = static_cast<float>(x + static_cast<double>(vx) * c.H);
  y = static_cast<float>(y + static_cast<double>(vy) * c.H);
  z = static_cast<float>(z + static_cast<double>(vz) * c.H);
}

// One block of N particles of the portable kernel: the factors k2, k1 of the
// whole block, then the update. The trip counts are constants, so the
// compiler vectorises both loops at any optimisation level that vectorises
// at all.
template <int N, bool Processed>
void PortableBlock(const StepConstants& c, float* __restrict x, float* __restrict y, float* __restrict z,
                   float* __restrict vx, float* __restrict vy, float* __restrict vz) {
  const double c2x = c.C2x, c2y = c.C2y, c2z = c.C2z;
  const double c1x = c.C1x, c1y = c.C1y, c1z = c.C1z;
  const double ep = c.Ep, h = c.H;
  const float gm2 = c.GM2, gm1 = c.GM1;
  float k2[N], k1[N], r2[N], r1[N];
  for (int i = 0; i < N; ++i) {
    const double dx2 = x[i] - c2x, dy2 = y[i] - c2y, dz2 = z[i] - c2z;
    const double dx1 = x[i] - c1x, dy1 = y[i] - c1y, dz1 = z[i] - c1z;
    r2[i] = std::sqrt(static_cast<float>(dx2 * dx2 + dy2 * dy2 + dz2 * dz2 + ep));
    r1[i] = std::sqrt(static_cast<float>(dx1 * dx1 + dy1 * dy1 + dz1 * dz1 + ep));
    k2[i] = gm2 / static_cast<float>(static_cast<double>(r2[i]) * r2[i] * r2[i]);
    k1[i] = gm1 / static_cast<float>(static_cast<double>(r1[i]) * r1[i] * r1[i]);
  }
  for (int i = 0; i < N; ++i) {
    const double nk2 = -static_cast<double>(k2[i]), kk1 = k1[i];
    const double px = x[i], py = y[i], pz = z[i];
    float ax = static_cast<float>(nk2 * (px - c2x) - kk1 * (px - c1x));
    float ay = static_cast<float>(nk2 * (py - c2y) - kk1 * (py - c1y));
    float az = static_cast<float>(nk2 * (pz - c2z) - kk1 * (pz - c1z));
    if constexpr (Processed) AddTidalTermAt(c, x[i], y[i], z[i], k2[i], k1[i], r2[i], r1[i], ax, ay, az);
    const float wx = static_cast<float>(vx[i] + static_cast<double>(ax) * h);
    const float wy = static_cast<float>(vy[i] + static_cast<double>(ay) * h);
    const float wz = static_cast<float>(vz[i] + static_cast<double>(az) * h);
    vx[i] = wx;
    vy[i] = wy;
    vz[i] = wz;
    x[i] = static_cast<float>(px + static_cast<double>(wx) * h);
    y[i] = static_cast<float>(py + static_cast<double>(wy) * h);
    z[i] = static_cast<float>(pz + static_cast<double>(wz) * h);
  }
}

// The three-component step of a core under the other core's pull; `other`
// is read as it stands when this core moves.
inline void AdvanceCoreComponent(float q, float other, float h, float& position, float& velocity, float& acceleration) {
  acceleration = static_cast<float>(-static_cast<double>(q) * (static_cast<double>(position) - other));
  velocity = static_cast<float>(velocity + static_cast<double>(acceleration) * h);
  position = static_cast<float>(position + static_cast<double>(velocity) * h);
}

// The reference's acceleration of a particle at (x, y, z) under both cores
// (processed when c has a KickGradient).
inline void ParticleAcceleration(const StepConstants& c, float x, float y, float z, float& ax, float& ay, float& az) {
  const double dx2 = static_cast<double>(x) - c.C2x, dy2 = static_cast<double>(y) - c.C2y,
               dz2 = static_cast<double>(z) - c.C2z;
  const double dx1 = static_cast<double>(x) - c.C1x, dy1 = static_cast<double>(y) - c.C1y,
               dz1 = static_cast<double>(z) - c.C1z;
  const float r2 =
      static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(dx2 * dx2 + dy2 * dy2 + dz2 * dz2 + c.Ep))));
  const float r1 =
      static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(dx1 * dx1 + dy1 * dy1 + dz1 * dz1 + c.Ep))));
  const float k2 =
      static_cast<float>(static_cast<double>(c.GM2) / static_cast<float>(static_cast<double>(r2) * r2 * r2));
  const float k1 =
      static_cast<float>(static_cast<double>(c.GM1) / static_cast<float>(static_cast<double>(r1) * r1 * r1));
  ax = static_cast<float>(-static_cast<double>(k2) * dx2 - static_cast<double>(k1) * dx1);
  ay = static_cast<float>(-static_cast<double>(k2) * dy2 - static_cast<double>(k1) * dy1);
  az = static_cast<float>(-static_cast<double>(k2) * dz2 - static_cast<double>(k1) * dz1);
  if (c.KickGradient != 0) AddTidalTermAt(c, x, y, z, k2, k1, r2, r1, ax, ay, az);
}

// The pull of the other core on each: q1 = GM1 / r^3 pulls core 2, q2 core 1.
inline void CorePulls(const RunConstants& k, const GalaxyState& core2, const GalaxyState& core1, float& q2, float& q1) {
  const double dx = static_cast<double>(core2.PositionX) - core1.PositionX;
  const double dy = static_cast<double>(core2.PositionY) - core1.PositionY;
  const double dz = static_cast<double>(core2.PositionZ) - core1.PositionZ;
  const float dsq = static_cast<float>(dx * dx + dy * dy + dz * dz + k.Eg);
  const float r = static_cast<float>(std::sqrt(static_cast<double>(dsq)));
  const float rc = static_cast<float>(static_cast<double>(r) * r * r);
  q2 = static_cast<float>(static_cast<double>(k.GM2) / rc);
  q1 = static_cast<float>(static_cast<double>(k.GM1) / rc);
}

// Both cores' accelerations from the present positions.
inline void CoreAccelerations(const RunConstants& k, GalaxyState& core2, GalaxyState& core1) {
  float q2, q1;
  CorePulls(k, core2, core1, q2, q1);
  const auto pull = [](float q, float own, float other) {
    return static_cast<float>(-static_cast<double>(q) * (static_cast<double>(own) - other));
  };
  core2.AccelerationX = pull(q1, core2.PositionX, core1.PositionX);
  core2.AccelerationY = pull(q1, core2.PositionY, core1.PositionY);
  core2.AccelerationZ = pull(q1, core2.PositionZ, core1.PositionZ);
  core1.AccelerationX = pull(q2, core1.PositionX, core2.PositionX);
  core1.AccelerationY = pull(q2, core1.PositionY, core2.PositionY);
  core1.AccelerationZ = pull(q2, core1.PositionZ, core2.PositionZ);
}

inline void Kick(float& velocity, float acceleration, double kick) {
  velocity = static_cast<float>(velocity + static_cast<double>(acceleration) * kick);
}

inline void KickAndDrift(GalaxyState& g, double h) {
  Kick(g.VelocityX, g.AccelerationX, h);
  Kick(g.VelocityY, g.AccelerationY, h);
  Kick(g.VelocityZ, g.AccelerationZ, h);
  g.PositionX = static_cast<float>(g.PositionX + static_cast<double>(g.VelocityX) * h);
  g.PositionY = static_cast<float>(g.PositionY + static_cast<double>(g.VelocityY) * h);
  g.PositionZ = static_cast<float>(g.PositionZ + static_cast<double>(g.VelocityZ) * h);
}

}  // namespace

void StepCoresLeapfrog(const RunConstants& k, GalaxyState& core2, GalaxyState& core1) {
  CoreAccelerations(k, core2, core1);
  KickAndDrift(core2, k.H);
  KickAndDrift(core1, k.H);
}

void KickCores(const RunConstants& k, double kick, GalaxyState& core2, GalaxyState& core1) {
  CoreAccelerations(k, core2, core1);
  for (GalaxyState* g : {&core2, &core1}) {
    Kick(g->VelocityX, g->AccelerationX, kick);
    Kick(g->VelocityY, g->AccelerationY, kick);
    Kick(g->VelocityZ, g->AccelerationZ, kick);
  }
}

void KickParticles(const StepConstants& c, double kick, const float* x, const float* y, const float* z, float* vx,
                   float* vy, float* vz, int count) {
  for (int i = 0; i < count; ++i) {
    float ax, ay, az;
    ParticleAcceleration(c, x[i], y[i], z[i], ax, ay, az);
    Kick(vx[i], ax, kick);
    Kick(vy[i], ay, kick);
    Kick(vz[i], az, kick);
  }
}

void PlainParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                       int count) {
  for (int i = 0; i < count; ++i) StepOneParticle(c, x[i], y[i], z[i], vx[i], vy[i], vz[i]);
}

void PortableParticleStep(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz,
                          int count) {
  StepInBlocks(
      [](auto n, const StepConstants& k, float* bx, float* by, float* bz, float* bvx, float* bvy, float* bvz) {
        if (k.KickGradient != 0) PortableBlock<decltype(n)::value, true>(k, bx, by, bz, bvx, bvy, bvz);
        else PortableBlock<decltype(n)::value, false>(k, bx, by, bz, bvx, bvy, bvz);
      },
      c, x, y, z, vx, vy, vz, count);
}

// Built at each call, not kept in a table: the engine holds no state, not
// even a constant table of function pointers to relocate.
std::vector<StepKernel> AvailableStepKernels() {
  std::vector<StepKernel> kernels = {{"plain", PlainParticleStep}, {"portable", PortableParticleStep}};
#ifdef KD_HAVE_AVX2_KERNEL
  if (ProcessorHasAvx2()) kernels.push_back({"avx2", Avx2ParticleStep});
#endif
#ifdef KD_HAVE_WASM_SIMD_KERNEL
  kernels.push_back({"wasm-simd", WasmSimdParticleStep});
#endif
  return kernels;
}

StepFunction FastParticleStep() { return AvailableStepKernels().back().Function; }

void StepCores(const RunConstants& k, GalaxyState& core2, GalaxyState& core1) {
  const double dx = static_cast<double>(core2.PositionX) - core1.PositionX;
  const double dy = static_cast<double>(core2.PositionY) - core1.PositionY;
  const double dz = static_cast<double>(core2.PositionZ) - core1.PositionZ;
  const float dsq = static_cast<float>(dx * dx + dy * dy + dz * dz + k.Eg);
  const float r = static_cast<float>(std::sqrt(static_cast<double>(dsq)));
  const float rc = static_cast<float>(static_cast<double>(r) * r * r);
  const float q2 = static_cast<float>(static_cast<double>(k.GM2) / rc);
  const float q1 = static_cast<float>(static_cast<double>(k.GM1) / rc);
  AdvanceCoreComponent(q1, core1.PositionX, k.H, core2.PositionX, core2.VelocityX, core2.AccelerationX);
  AdvanceCoreComponent(q1, core1.PositionY, k.H, core2.PositionY, core2.VelocityY, core2.AccelerationY);
  AdvanceCoreComponent(q1, core1.PositionZ, k.H, core2.PositionZ, core2.VelocityZ, core2.AccelerationZ);
  AdvanceCoreComponent(q2, core2.PositionX, k.H, core1.PositionX, core1.VelocityX, core1.AccelerationX);
  AdvanceCoreComponent(q2, core2.PositionY, k.H, core1.PositionY, core1.VelocityY, core1.AccelerationY);
  AdvanceCoreComponent(q2, core2.PositionZ, k.H, core1.PositionZ, core1.VelocityZ, core1.AccelerationZ);
}

}  // namespace kd
