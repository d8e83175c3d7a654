#include "engine/potential_step.h"

#include <cmath>

namespace kd {

namespace {

struct Vector {
  double X, Y, Z;
};

double Length(const Vector& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }

// The acceleration of a particle at (x, y, z) under both galaxies.
Vector ParticlePull(const PotentialConstants& k, const StepConstants& c, float x, float y, float z) {
  const Vector d2{double{x} - c.C2x, double{y} - c.C2y, double{z} - c.C2z};
  const Vector d1{double{x} - c.C1x, double{y} - c.C1y, double{z} - c.C1z};
  const double f2 = PullFactor(k.Galaxy[2], k.GM[2], Length(d2), k.EpsilonParticle_kpc);
  const double f1 = PullFactor(k.Galaxy[1], k.GM[1], Length(d1), k.EpsilonParticle_kpc);
  return {-f2 * d2.X - f1 * d1.X, -f2 * d2.Y - f1 * d1.Y, -f2 * d2.Z - f1 * d1.Z};
}

void Kick(float& v, double a, double kick) { v = static_cast<float>(v + a * kick); }

Vector PositionOf(const GalaxyState& g) { return {g.PositionX, g.PositionY, g.PositionZ}; }

}  // namespace

PotentialConstants MakePotentialConstants(const GalaxyPotentials& potentials, const RunState& run) {
  PotentialConstants k{};
  for (int g = 1; g <= 2; ++g) {
    k.Galaxy[g] = potentials.Galaxy[g];
    k.GM[g] = double{run.Gravity} * run.Galaxy[g].Mass;
  }
  k.EpsilonParticle_kpc = run.EpsilonParticle;
  k.EpsilonCore_kpc = run.EpsilonGalaxy;
  k.H = run.Step;
  k.Friction = potentials.Friction;
  k.CoulombLogarithm = potentials.CoulombLogarithm;
  return k;
}

void KickParticlesIn(const PotentialConstants& k, const StepConstants& c, double kick, const float* x,
                     const float* y, const float* z, float* vx, float* vy, float* vz, int count) {
  for (int i = 0; i < count; ++i) {
    const Vector a = ParticlePull(k, c, x[i], y[i], z[i]);
    Kick(vx[i], a.X, kick);
    Kick(vy[i], a.Y, kick);
    Kick(vz[i], a.Z, kick);
  }
}

void StepParticlesIn(const PotentialConstants& k, const StepConstants& c, float* x, float* y, float* z,
                     float* vx, float* vy, float* vz, int count) {
  KickParticlesIn(k, c, k.H, x, y, z, vx, vy, vz, count);
  for (int i = 0; i < count; ++i) {
    x[i] = static_cast<float>(x[i] + double{vx[i]} * k.H);
    y[i] = static_cast<float>(y[i] + double{vy[i]} * k.H);
    z[i] = static_cast<float>(z[i] + double{vz[i]} * k.H);
  }
}

void CoreAccelerationsIn(const PotentialConstants& k, double velocityLag, GalaxyState& core2, GalaxyState& core1) {
  const Vector p2 = PositionOf(core2), p1 = PositionOf(core1);
  const Vector d{p2.X - p1.X, p2.Y - p1.Y, p2.Z - p1.Z};  // from core 1 to core 2
  const double r = Length(d), eps = k.EpsilonCore_kpc;
  const Profile &g1 = k.Galaxy[1], &g2 = k.Galaxy[2];
  // G M1(<r) M2(<r) / r^3 over each core's own mass.
  const double pullOn2 = PullFactor(g1, k.GM[1], r, eps) * EnclosedGM(g2, 1, r, eps);
  const double pullOn1 = PullFactor(g2, k.GM[2], r, eps) * EnclosedGM(g1, 1, r, eps);
  Vector a2{-pullOn2 * d.X, -pullOn2 * d.Y, -pullOn2 * d.Z};
  Vector a1{pullOn1 * d.X, pullOn1 * d.Y, pullOn1 * d.Z};
  if (k.Friction && k.GM[1] > 0 && k.GM[2] > 0) {
    // Core 1's velocity relative to core 2, at the positions' time.
    const double lag = velocityLag;
    const Vector v{core1.VelocityX + a1.X * lag - core2.VelocityX - a2.X * lag,
                   core1.VelocityY + a1.Y * lag - core2.VelocityY - a2.Y * lag,
                   core1.VelocityZ + a1.Z * lag - core2.VelocityZ - a2.Z * lag};
    const double speed = Length(v), ln = k.CoulombLogarithm;
    const double drag1 = DragFactor(g2, k.GM[2], r, k.GM[1], speed, ln);  // core 1 through halo 2
    const double drag2 = DragFactor(g1, k.GM[1], r, k.GM[2], speed, ln);  // core 2 through halo 1
    // Each drag with its reaction on the other core: the momenta balance.
    const double on1 = drag1 + k.GM[2] / k.GM[1] * drag2;
    const double on2 = k.GM[1] / k.GM[2] * drag1 + drag2;
    a1 = {a1.X - on1 * v.X, a1.Y - on1 * v.Y, a1.Z - on1 * v.Z};
    a2 = {a2.X + on2 * v.X, a2.Y + on2 * v.Y, a2.Z + on2 * v.Z};
  }
  core2.AccelerationX = static_cast<float>(a2.X);
  core2.AccelerationY = static_cast<float>(a2.Y);
  core2.AccelerationZ = static_cast<float>(a2.Z);
  core1.AccelerationX = static_cast<float>(a1.X);
  core1.AccelerationY = static_cast<float>(a1.Y);
  core1.AccelerationZ = static_cast<float>(a1.Z);
}

void KickCoresIn(const PotentialConstants& k, double velocityLag, double kick, GalaxyState& core2,
                 GalaxyState& core1) {
  CoreAccelerationsIn(k, velocityLag, core2, core1);
  for (GalaxyState* g : {&core2, &core1}) {
    Kick(g->VelocityX, g->AccelerationX, kick);
    Kick(g->VelocityY, g->AccelerationY, kick);
    Kick(g->VelocityZ, g->AccelerationZ, kick);
  }
}

void StepCoresIn(const PotentialConstants& k, double velocityLag, GalaxyState& core2, GalaxyState& core1) {
  KickCoresIn(k, velocityLag, k.H, core2, core1);
  for (GalaxyState* g : {&core2, &core1}) {
    g->PositionX = static_cast<float>(g->PositionX + double{g->VelocityX} * k.H);
    g->PositionY = static_cast<float>(g->PositionY + double{g->VelocityY} * k.H);
    g->PositionZ = static_cast<float>(g->PositionZ + double{g->VelocityZ} * k.H);
  }
}

}  // namespace kd
