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

void StepParticlesIn(const StepConstants& c, float* x, float* y, float* z, float* vx, float* vy, float* vz, int count) {
  KickParticlesIn(c, c.H, x, y, z, vx, vy, vz, count);
  for (int i = 0; i < count; ++i) {
    x[i] = static_cast<float>(x[i] + double{vx[i]} * c.H);
    y[i] = static_cast<float>(y[i] + double{vy[i]} * c.H);
    z[i] = static_cast<float>(z[i] + double{vz[i]} * c.H);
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

namespace {

// The cores' pull on each other and the drag on their relative velocity u:
// du/dt = (A1 - A2) - Drag u, the pair's centre of mass untouched by either.
struct CorePulls {
  Vector A1, A2;  // the pull alone
  double Drag;    // 1 / time; 0 without friction
};

// u after `time` under a constant pull difference and drag: the exact
// solution u e^(-D t) + a (1 - e^(-D t)) / D, stable however strong the drag.
Vector Relax(const Vector& u, const Vector& a, double drag, double time) {
  if (!(drag > 0)) return {u.X + a.X * time, u.Y + a.Y * time, u.Z + a.Z * time};
  const double keep = std::exp(-drag * time), gain = -std::expm1(-drag * time) / drag;
  return {u.X * keep + a.X * gain, u.Y * keep + a.Y * gain, u.Z * keep + a.Z * gain};
}

Vector RelativeVelocity(const GalaxyState& core2, const GalaxyState& core1) {
  return {double{core1.VelocityX} - core2.VelocityX, double{core1.VelocityY} - core2.VelocityY,
          double{core1.VelocityZ} - core2.VelocityZ};
}

CorePulls PullsOf(const PotentialConstants& k, double velocityLag, const GalaxyState& core2, const GalaxyState& core1) {
  const Vector p2 = PositionOf(core2), p1 = PositionOf(core1);
  const Vector d{p2.X - p1.X, p2.Y - p1.Y, p2.Z - p1.Z};  // from core 1 to core 2
  const double r = Length(d), eps = k.EpsilonCore_kpc;
  const Profile &g1 = k.Galaxy[1], &g2 = k.Galaxy[2];
  // G M1(<r) M2(<r) / r^3 over each core's own mass.
  const double pullOn2 = PullFactor(g1, k.GM[1], r, eps) * EnclosedGM(g2, 1, r, eps);
  const double pullOn1 = PullFactor(g2, k.GM[2], r, eps) * EnclosedGM(g1, 1, r, eps);
  CorePulls pulls{{pullOn1 * d.X, pullOn1 * d.Y, pullOn1 * d.Z}, {-pullOn2 * d.X, -pullOn2 * d.Y, -pullOn2 * d.Z}, 0};
  if (!k.Friction || !(k.GM[1] > 0) || !(k.GM[2] > 0)) return pulls;
  // Core 1 dragged through halo 2 and core 2 through halo 1, each with the
  // reaction on the other core: drag_1 (1 + M1/M2) + drag_2 (1 + M2/M1) on u.
  const auto dragAt = [&](double speed) {
    const double ln = k.CoulombLogarithm;
    const double drag1 = DragFactor(g2, k.GM[2], r, k.GM[1], speed, ln);
    const double drag2 = DragFactor(g1, k.GM[1], r, k.GM[2], speed, ln);
    return drag1 * (1 + k.GM[1] / k.GM[2]) + drag2 * (1 + k.GM[2] / k.GM[1]);
  };
  // The drag at u brought to the positions' time: first at the lagging u.
  const Vector u = RelativeVelocity(core2, core1);
  const Vector a{pulls.A1.X - pulls.A2.X, pulls.A1.Y - pulls.A2.Y, pulls.A1.Z - pulls.A2.Z};
  pulls.Drag = dragAt(Length(u));
  if (velocityLag > 0) pulls.Drag = dragAt(Length(Relax(u, a, pulls.Drag, velocityLag)));
  return pulls;
}

void Store(const Vector& a, GalaxyState& g) {
  g.AccelerationX = static_cast<float>(a.X);
  g.AccelerationY = static_cast<float>(a.Y);
  g.AccelerationZ = static_cast<float>(a.Z);
}

}  // namespace

void KickCoresIn(const PotentialConstants& k, double velocityLag, double kick, GalaxyState& core2, GalaxyState& core1) {
  const CorePulls pulls = PullsOf(k, velocityLag, core2, core1);
  const double m1 = k.GM[1], m2 = k.GM[2];
  const Vector u = RelativeVelocity(core2, core1);
  if (pulls.Drag > 0) {
    // The centre of mass keeps its velocity; u relaxes under pull and drag.
    const Vector a{pulls.A1.X - pulls.A2.X, pulls.A1.Y - pulls.A2.Y, pulls.A1.Z - pulls.A2.Z};
    const Vector next = Relax(u, a, pulls.Drag, kick);
    const double share1 = m2 / (m1 + m2), share2 = m1 / (m1 + m2);
    const auto mean = [&](float v1, float v2) { return (m1 * v1 + m2 * v2) / (m1 + m2); };
    const Vector centre{mean(core1.VelocityX, core2.VelocityX), mean(core1.VelocityY, core2.VelocityY),
                        mean(core1.VelocityZ, core2.VelocityZ)};
    // The accelerations stored: the change of velocity over the kick.
    const double perTime = kick != 0 ? 1 / kick : 0;
    Store({(next.X - u.X) * share1 * perTime, (next.Y - u.Y) * share1 * perTime, (next.Z - u.Z) * share1 * perTime},
          core1);
    Store({-(next.X - u.X) * share2 * perTime, -(next.Y - u.Y) * share2 * perTime, -(next.Z - u.Z) * share2 * perTime},
          core2);
    core1.VelocityX = static_cast<float>(centre.X + share1 * next.X);
    core1.VelocityY = static_cast<float>(centre.Y + share1 * next.Y);
    core1.VelocityZ = static_cast<float>(centre.Z + share1 * next.Z);
    core2.VelocityX = static_cast<float>(centre.X - share2 * next.X);
    core2.VelocityY = static_cast<float>(centre.Y - share2 * next.Y);
    core2.VelocityZ = static_cast<float>(centre.Z - share2 * next.Z);
    return;
  }
  Store(pulls.A1, core1);
  Store(pulls.A2, core2);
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
