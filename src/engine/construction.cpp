#include "engine/construction.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kd {

void TiltPair(float angle, float& a, float& b) {
  const float theta = static_cast<float>(std::numbers::pi * angle / 180.0);
  const double c = std::cos(double{theta}), s = std::sin(double{theta});
  const float a0 = a;
  a = static_cast<float>(c * a + s * b);
  b = static_cast<float>(-a0 * s + c * b);
}

float CircularSpeedOfDisc(const Simulation& sim, int galaxy, float r) {
  const GalaxyState& g = sim.Run.Galaxy[galaxy];
  const double gm = double{sim.Run.Gravity} * g.Mass;
  // An extended galaxy's own mass within r; a point mass's pull unsoftened.
  if (sim.Potentials && sim.Potentials->Galaxy[galaxy].Kind != ProfileKind::Point)
    return static_cast<float>(CircularSpeed(sim.Potentials->Galaxy[galaxy], gm, r, 0));
  return static_cast<float>(std::sqrt(gm / r));
}

void PlaceParticle(Simulation& sim, int galaxy, int k, float r, float phi) {
  assert(k >= 1 && k <= sim.Capacity);
  const GalaxyState& g = sim.Run.Galaxy[galaxy];
  const float c = static_cast<float>(std::cos(double{phi}));
  const float s = static_cast<float>(std::sin(double{phi}));
  float x = static_cast<float>(double{r} * c), y = static_cast<float>(double{r} * s), z = 0.0f;
  // A mass of 0 or below (possible in a parameter file), or a radius of 0 or
  // below (a negative outer radius), has no circular orbit: the particle
  // starts at rest relative to its centre instead of with an infinite or NaN
  // speed.
  const float v = g.Mass > 0 && r > 0 ? CircularSpeedOfDisc(sim, galaxy, r) : 0.0f;
  float vx = static_cast<float>(-double{v} * s), vy = static_cast<float>(double{v} * c), vz = 0.0f;
  if (g.AngleX != 0) TiltPair(g.AngleX, y, z), TiltPair(g.AngleX, vy, vz);
  if (g.AngleY != 0) TiltPair(g.AngleY, z, x), TiltPair(g.AngleY, vz, vx);
  if (g.AngleZ != 0) TiltPair(g.AngleZ, x, y), TiltPair(g.AngleZ, vx, vy);

  const ParticleSet& p = sim.Particles[galaxy];
  const int i = k - 1;
  p.X[i] = static_cast<float>(double{x} + g.PositionX);
  p.Y[i] = static_cast<float>(double{y} + g.PositionY);
  p.Z[i] = static_cast<float>(double{z} + g.PositionZ);
  p.VX[i] = static_cast<float>(double{vx} + g.VelocityX);
  p.VY[i] = static_cast<float>(double{vy} + g.VelocityY);
  p.VZ[i] = static_cast<float>(double{vz} + g.VelocityZ);
}

namespace {

// Uniform in radius between 1.5 kpc and R, and in angle up to 6.283.
int BuildRandomDisc(Simulation& sim, int galaxy, const UniformRandom& random, int wanted) {
  const GalaxyState& g = sim.Run.Galaxy[galaxy];
  const int count = std::clamp<int>(wanted, 0, sim.Capacity);
  for (int k = 1; k <= count; ++k) {
    const double u1 = random();
    const double u2 = random();
    const float r = static_cast<float>(u1 * (double{g.OuterRadius} - 1.5) + 1.5);
    const float phi = static_cast<float>(u2 * 6.283);
    PlaceParticle(sim, galaxy, k, r, phi);
  }
  return count;
}

// Rings from the inside out, each starting at angle 0. Counts from a
// parameter file may ask for more than the store: placing stops when it is
// full, so the outermost rings are then incomplete or missing.
int BuildRingDisc(Simulation& sim, int galaxy, int innerRing) {
  const GalaxyState& g = sim.Run.Galaxy[galaxy];
  const int rings = g.NumberOfRings;
  int k = 0;
  for (int i = 1; i <= rings && k < sim.Capacity; ++i) {
    const float r = RingRadius(i, rings, g.OuterRadius);
    const int n = ParticlesOnRing(innerRing, r);
    for (int j = 1; j <= n && k < sim.Capacity; ++j) {
      ++k;
      PlaceParticle(sim, galaxy, k, r, static_cast<float>((j - 1) * 2.0 * std::numbers::pi / n));
    }
  }
  return k;
}

}  // namespace

int InnerRingCountFor(int rings, float outerRadius, int particlesPerGalaxy) {
  rings = std::max(rings, 2);  // as PrepareRunState makes the count
  // The total never falls as the inner ring grows, and the inner ring alone
  // holds m particles, so the first m whose total reaches N lies in 1..N.
  int low = 1, high = std::max(particlesPerGalaxy, 1);
  while (low < high) {
    const int m = low + (high - low) / 2;
    if (RingParticleCount(rings, m, outerRadius) >= particlesPerGalaxy) high = m;
    else low = m + 1;
  }
  if (low > 1) {
    const int64_t above = int64_t{RingParticleCount(rings, low, outerRadius)} - particlesPerGalaxy;
    const int64_t below = particlesPerGalaxy - int64_t{RingParticleCount(rings, low - 1, outerRadius)};
    if (below <= above) return low - 1;
  }
  return low;
}

int PlannedParticleCount(const RunState& run, int galaxy, int particlesPerGalaxy) {
  const GalaxyState& g = run.Galaxy[galaxy];
  if (particlesPerGalaxy <= 0) return g.ParticleCount;
  if (run.Distribution == DistributionKind::Random) return particlesPerGalaxy;
  const int rings = std::max<int>(g.NumberOfRings, 2);
  return RingParticleCount(rings, InnerRingCountFor(rings, g.OuterRadius, particlesPerGalaxy), g.OuterRadius);
}

int CapacityFor(const RunState& run, int particlesPerGalaxy) {
  const int planned =
      std::max(PlannedParticleCount(run, 1, particlesPerGalaxy), PlannedParticleCount(run, 2, particlesPerGalaxy));
  return std::clamp(planned, 1, LargestParticleCount);
}

void BuildGalaxies(Simulation& sim, const UniformRandom& random, int particlesPerGalaxy) {
  for (int galaxy : {2, 1}) {
    const GalaxyState& g = sim.Run.Galaxy[galaxy];
    int placed;
    if (sim.Run.Distribution == DistributionKind::Random) {
      placed = BuildRandomDisc(sim, galaxy, random, particlesPerGalaxy > 0 ? particlesPerGalaxy : g.ParticlesRandom);
    } else {
      const int innerRing = particlesPerGalaxy > 0
                                ? InnerRingCountFor(g.NumberOfRings, g.OuterRadius, particlesPerGalaxy)
                                : g.ParticlesInnerRing;
      placed = BuildRingDisc(sim, galaxy, innerRing);
    }
    sim.Run.Galaxy[galaxy].ParticleCount = placed;
  }
  sim.HalfStepVelocities = false;
  sim.ProcessedHalfStep = false;
}

void ComputeRingLimits(RunState& run) {
  for (int galaxy : {2, 1}) {
    GalaxyState& g = run.Galaxy[galaxy];
    g.MaxRings = 51;
    do --g.MaxRings;
    while (!(RingParticleCount(g.MaxRings, g.ParticlesInnerRing, g.OuterRadius) <= MaxParticles || g.MaxRings < 3));
  }
  for (int galaxy : {2, 1}) {
    GalaxyState& g = run.Galaxy[galaxy];
    g.MaxInnerRing = 51;
    do --g.MaxInnerRing;
    while (!(RingParticleCount(g.NumberOfRings, g.MaxInnerRing, g.OuterRadius) <= MaxParticles || g.MaxInnerRing < 4));
  }
}

}  // namespace kd
