#include "engine/potential_step.h"

#include <cmath>

namespace kd {

namespace {

struct Vector {
  double X, Y, Z;
};

double Length(const Vector& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }

void Kick(float& v, double a, double kick) { v = static_cast<float>(v + a * kick); }

Vector PositionOf(const GalaxyState& g) { return {g.PositionX, g.PositionY, g.PositionZ}; }

}  // namespace

void ProfilePull(const StepConstants& c, double x2, double y2, double z2, double x1, double y1, double z1, double x,
                 double y, double z, double a[3]) {
  const GalaxyPotentials& p = *c.Potentials;
  const double eps = std::sqrt(double{c.Ep});
  const Vector d2{x - x2, y - y2, z - z2}, d1{x - x1, y - y1, z - z1};
  const double f2 = PullFactor(p.Galaxy[2], c.GM2, Length(d2), eps);
  const double f1 = PullFactor(p.Galaxy[1], c.GM1, Length(d1), eps);
  a[0] = -f2 * d2.X - f1 * d1.X;
  a[1] = -f2 * d2.Y - f1 * d1.Y;
  a[2] = -f2 * d2.Z - f1 * d1.Z;
}

void KickParticlesIn(const StepConstants& c, double kick, const float* x, const float* y, const float* z, float* vx,
                     float* vy, float* vz, int count) {
  for (int i = 0; i < count; ++i) {
    double a[3];
    ProfilePull(c, c.C2x, c.C2y, c.C2z, c.C1x, c.C1y, c.C1z, x[i], y[i], z[i], a);
    Kick(vx[i], a[0], kick);
    Kick(vy[i], a[1], kick);
    Kick(vz[i], a[2], kick);
  }
}

PotentialConstants MakePotentialConstants(const GalaxyPotentials& potentials, const RunState& run) {
  const RunConstants runConstants = MakeRunConstants(run);
  PotentialConstants k{};
  for (int g = 1; g <= 2; ++g) k.Galaxy[g] = potentials.Galaxy[g];
  k.GM[1] = runConstants.GM1;
  k.GM[2] = runConstants.GM2;
  k.EpsilonCore_kpc = run.EpsilonGalaxy;
  k.H = run.Step;
  k.Friction = potentials.Friction;
  k.CoulombLogarithm = potentials.CoulombLogarithm;
  return k;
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
