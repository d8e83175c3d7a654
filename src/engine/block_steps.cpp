#include "engine/block_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core_forces.h"

namespace kd {

namespace {

// Particles looked at before the kernel steps them: the fine ones among
// them are kept aside meanwhile.
constexpr int Chunk = 256;
// Particles that the cheap first test (NearGroups) passes over together.
constexpr int Group = 32;
static_assert(Chunk / Group <= 32, "a chunk's groups are the bits of a uint32_t");

// The squared radius within which a core asks for level 1 or finer:
// (H^2 G M / StepAccuracy^2)^(2/3). Each finer level divides it by 4^(2/3).
// Near2 and Near1 (R0 with a margin for the floats' rounding) let a cheap
// test pass over most particles: one whose closest approach comes within R0
// starts within R0 + |u| H.
struct LevelRadii {
  double Core2, Core1;
  float Near2, Near1;
};

LevelRadii LevelRadiiOf(const StepConstants& c) {
  const auto radius = [&](double gm) {
    const double h = c.H;
    return gm > 0 ? std::cbrt(h * h * gm / (StepAccuracy * StepAccuracy)) : 0.0;
  };
  const double r2 = radius(c.GM2), r1 = radius(c.GM1);
  const double margin = 1.001;
  return {r2 * r2, r1 * r1, static_cast<float>(margin * r2), static_cast<float>(margin * r1)};
}

// The bounds of the cheap first test (NearGroups) for a step. MarkNear
// passes a particle only within R0 + |u| H of a core, at most a + |v| H
// with a = R0 + |V| H (V the core's velocity: |u| <= |v| + |V|), and
// (a + b)^2 <= (1 + t) a^2 + (1 + 1/t) b^2 for any t > 0: so every particle
// MarkNear passes has d^2 < Reach + Speed |v|^2 for a core, the factor 1.01
// in both covering the two tests' rounding. t = 1/4 passes the fewest groups on to MarkNear in
// the default encounter: groups with 4.6% of its particle-steps, where
// those that hold a particle MarkNear passes have 1.8%.
struct CoreReach {
  float Reach2, Reach1, Speed;
};

CoreReach CoreReachOf(const StepConstants& c, const LevelRadii& radii) {
  const float h = c.H * 1.001f, t = 0.25f, margin = 1.01f;
  const float a2 = radii.Near2 + h * std::sqrt(c.V2x * c.V2x + c.V2y * c.V2y + c.V2z * c.V2z);
  const float a1 = radii.Near1 + h * std::sqrt(c.V1x * c.V1x + c.V1y * c.V1y + c.V1z * c.V1z);
  return {margin * (1 + t) * a2 * a2, margin * (1 + t) * a1 * a1, margin * (1 + 1 / t) * h * h};
}

// Whether any of `count` particles (Group when Fixed) may pass MarkNear.
template <int Fixed>
[[gnu::always_inline]] inline bool GroupMayBeNear(const CoreReach& reach, const StepConstants& c,
                                                  const float* __restrict x, const float* __restrict y,
                                                  const float* __restrict z, const float* __restrict vx,
                                                  const float* __restrict vy, const float* __restrict vz, int count) {
  const int n = Fixed > 0 ? Fixed : count;
  int32_t any = 0;
  for (int i = 0; i < n; ++i) {
    const float speed = reach.Speed * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
    const float px2 = x[i] - c.C2x, py2 = y[i] - c.C2y, pz2 = z[i] - c.C2z;
    const float px1 = x[i] - c.C1x, py1 = y[i] - c.C1y, pz1 = z[i] - c.C1z;
    any |= (px2 * px2 + py2 * py2 + pz2 * pz2 < reach.Reach2 + speed) |
           (px1 * px1 + py1 * py1 + pz1 * pz1 < reach.Reach1 + speed);
  }
  return any;
}

// Which groups of Group particles of a chunk hold one that MarkNear may
// pass (bit g for the particles from g Group on): a pass of a few
// operations a particle, without branches, vectorised as MarkNear is, that
// passes over most groups.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
uint32_t
NearGroups(const CoreReach& reach, const StepConstants& c, const float* x, const float* y, const float* z,
           const float* vx, const float* vy, const float* vz, int count) {
  uint32_t groups = 0;
  for (int from = 0; from < count; from += Group) {
    const bool near =
        from + Group <= count
            ? GroupMayBeNear<Group>(reach, c, x + from, y + from, z + from, vx + from, vy + from, vz + from, Group)
            : GroupMayBeNear<0>(reach, c, x + from, y + from, z + from, vx + from, vy + from, vz + from, count - from);
    groups |= static_cast<uint32_t>(near) << (from / Group);
  }
  return groups;
}

// Whether each particle of a group may need a level above 0, and whether
// any does: a loop without branches, of a fixed trip count for a whole
// group, that the compiler vectorises at any level that vectorises at all,
// in AVX2 where the processor has it (the same IEEE operations: the same
// answer).
template <int Fixed>
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
int32_t
MarkNear(const StepConstants& c, const LevelRadii& radii, const float* __restrict x, const float* __restrict y,
         const float* __restrict z, const float* __restrict vx, const float* __restrict vy, const float* __restrict vz,
         int count, int32_t* __restrict near) {
  const int n = Fixed > 0 ? Fixed : count;
  int32_t any = 0;
  const float h = c.H * 1.001f;
  for (int i = 0; i < n; ++i) {
    const float px2 = x[i] - c.C2x, py2 = y[i] - c.C2y, pz2 = z[i] - c.C2z;
    const float ux2 = vx[i] - c.V2x, uy2 = vy[i] - c.V2y, uz2 = vz[i] - c.V2z;
    const float px1 = x[i] - c.C1x, py1 = y[i] - c.C1y, pz1 = z[i] - c.C1z;
    const float ux1 = vx[i] - c.V1x, uy1 = vy[i] - c.V1y, uz1 = vz[i] - c.V1z;
    const float d2 = px2 * px2 + py2 * py2 + pz2 * pz2, u2 = ux2 * ux2 + uy2 * uy2 + uz2 * uz2;
    const float d1 = px1 * px1 + py1 * py1 + pz1 * pz1, u1 = ux1 * ux1 + uy1 * uy1 + uz1 * uz1;
    // d < R0 + |u| H without a square root: d^2 - R0^2 - u^2 H^2 < 2 R0 H |u|.
    const float e2 = d2 - radii.Near2 * radii.Near2 - u2 * h * h, e1 = d1 - radii.Near1 * radii.Near1 - u1 * h * h;
    near[i] = (e2 < 0) | (e2 * e2 < 4 * radii.Near2 * radii.Near2 * h * h * u2) | (e1 < 0) |
              (e1 * e1 < 4 * radii.Near1 * radii.Near1 * h * h * u1);
    any |= near[i];
  }
  return any;
}

// The squared softened distance of closest approach to a core over the step,
// particle and core each on a straight line.
double ClosestSquared(const StepConstants& c, double px, double py, double pz, double ux, double uy, double uz) {
  const double uu = ux * ux + uy * uy + uz * uz;
  const double t = uu > 0 ? std::clamp(-(px * ux + py * uy + pz * uz) / uu, 0.0, double{c.H}) : 0.0;
  const double dx = px + ux * t, dy = py + uy * t, dz = pz + uz * t;
  return dx * dx + dy * dy + dz * dz + c.Ep;
}

// The closest the particle may come to a core within the step: the straight
// line's closest approach, or, for a particle falling in, the pericentre of
// its two-body orbit about the (unsoftened) core when it can get there in
// the step, else the distance left after moving at the pericentre's speed
// for the whole step. The pull bends a path towards the core, so this errs
// on the near side.
double ApproachSquared(const StepConstants& c, double gm, double baseSquared, double px, double py, double pz,
                       double ux, double uy, double uz) {
  const double straight = ClosestSquared(c, px, py, pz, ux, uy, uz);
  if (gm <= 0) return straight;
  const double pu = px * ux + py * uy + pz * uz;
  const double pp = px * px + py * py + pz * pz, uu = ux * ux + uy * uy + uz * uz, r = std::sqrt(pp);
  const double l2 = std::max(0.0, pp * uu - pu * pu), energy = uu / 2 - gm / r;
  // A bound orbit that stays within 1.5 R0 keeps the level of its pericentre
  // (from its energy and angular momentum) all round: the same level each
  // step, so the step stays symmetric in time and its energy does not drift.
  if (energy < 0) {
    const double e = std::sqrt(std::max(0.0, 1 + 2 * energy * l2 / (gm * gm)));
    const double axis = -gm / (2 * energy);
    if (axis * (1 + e) * axis * (1 + e) <= 2.25 * baseSquared) {
      const double pericentre = axis * (1 - e);
      return std::min(straight, pericentre * pericentre + c.Ep);
    }
  }
  if (pu >= 0) return straight;
  // The pericentre lies beyond R0 (L^2 >= 2 R0^2 (E + G M / R0)): nothing nearer.
  if (l2 >= 2 * baseSquared * (energy + gm / std::sqrt(baseSquared))) return straight;
  const double e = std::sqrt(std::max(0.0, 1 + 2 * energy * l2 / (gm * gm)));
  const double pericentre = l2 / (gm * (1 + e));
  if (pericentre < 1e-9) return std::min<double>(straight, c.Ep);
  const double fastest = std::sqrt(std::max(uu, uu + 2 * gm / pericentre - 2 * gm / r));
  const double nearest = std::max(r - fastest * c.H, pericentre);
  return std::min(straight, nearest * nearest + c.Ep);
}

int LevelFor(double baseSquared, double closestSquared) {
  if (closestSquared >= baseSquared) return 0;
  // 4^(2k/3) >= baseSquared / closestSquared
  const double k = std::ceil(0.75 * std::log2(baseSquared / closestSquared));
  return static_cast<int>(std::min<double>(k, MaxStepLevel));
}

// Under a mass profile, the smallest k with (H / 2^k)^2 GM(<d) / d^3 <=
// StepAccuracy^2: the profile's own dynamical time at the closest approach,
// longer than a point mass's there (GM(<d) <= GM), so fewer particles step
// finely in an extended galaxy's core.
// d comes from d^2 + eps^2, good to about 1e-9 kpc: nearer counts as that
// near, where a cusp's GM(<d) / d^3 (Hernquist's grows as 1 / d) asks for
// the finest level, as it should, rather than PullFactor's 0 at d = 0.
int ProfileLevelFor(const StepConstants& c, int galaxy, double gm, double closestSquared) {
  const double d = std::max(std::sqrt(std::max(0.0, closestSquared - c.Ep)), 1e-9);
  const double h = c.H, ratio = h * h * PullFactor(c.Potentials->Galaxy[galaxy], gm, d, std::sqrt(double{c.Ep})) /
                                (StepAccuracy * StepAccuracy);
  if (ratio <= 1) return 0;
  return static_cast<int>(std::min<double>(std::ceil(0.5 * std::log2(ratio)), MaxStepLevel));
}

// The level of a particle at (x, y, z) moving at (vx, vy, vz) at that moment,
// looking ahead over a step of c from there.
int LevelAt(const StepConstants& c, const LevelRadii& radii, double x, double y, double z, double vx, double vy,
            double vz) {
  const double d2 =
      ApproachSquared(c, c.GM2, radii.Core2, x - c.C2x, y - c.C2y, z - c.C2z, vx - c.V2x, vy - c.V2y, vz - c.V2z);
  const double d1 =
      ApproachSquared(c, c.GM1, radii.Core1, x - c.C1x, y - c.C1y, z - c.C1z, vx - c.V1x, vy - c.V1y, vz - c.V1z);
  if (c.Potentials) return std::max(ProfileLevelFor(c, 2, c.GM2, d2), ProfileLevelFor(c, 1, c.GM1, d1));
  return std::max(LevelFor(radii.Core2, d2), LevelFor(radii.Core1, d1));
}

// The level of a particle as stored (the velocity half a kick behind). The
// orbits' energy and angular momentum come from the velocity at the
// positions' time: they stay nearly the same from step to step, and so does
// the level they give.
int LevelOf(const StepConstants& c, const LevelRadii& radii, double x, double y, double z, double vx, double vy,
            double vz) {
  const Pull a = ProcessedPull(c, CoresAt(c, 0.0), x, y, z, c.H);
  return LevelAt(c, radii, x, y, z, vx + 0.5 * c.H * a.X, vy + 0.5 * c.H * a.Y, vz + 0.5 * c.H * a.Z);
}

struct ParticleValues {
  float X, Y, Z, VX, VY, VZ;
};

// 2^level kick-drift-kick steps of H / 2^level in double. The stored
// velocity w is half a kick behind: v = w + H/2 a at the start, and the
// stored one at the end is v - H/2 a there.
// Every kick is processed (ProcessedPull): the fine steps' with their own
// step, the half kicks that convert the stored velocity with the base
// step's, as the kernel's kick of a particle of level 0 and every other
// conversion of the scheme (stepping.h) do. Deep in a core, where
// H^2 G M / d^3 is large, those half kicks are far from the plain ones, but
// the step undoes at its end what it did at its start.
ParticleValues StepFinely(const StepConstants& c, int level, const ParticleValues& p) {
  const int steps = 1 << level;
  const double big = c.H, small = big / steps;
  double x = p.X, y = p.Y, z = p.Z;
  PullAndTide at = PullWithTide(c, CoresAt(c, 0.0), x, y, z);
  Pull a = ProcessedPull(at, big);
  double vx = p.VX + 0.5 * big * a.X, vy = p.VY + 0.5 * big * a.Y, vz = p.VZ + 0.5 * big * a.Z;
  a = ProcessedPull(at, small);
  for (int j = 1; j <= steps; ++j) {
    vx += 0.5 * small * a.X, vy += 0.5 * small * a.Y, vz += 0.5 * small * a.Z;
    x += small * vx, y += small * vy, z += small * vz;
    at = PullWithTide(c, CoresAt(c, j * small), x, y, z);
    a = ProcessedPull(at, small);
    vx += 0.5 * small * a.X, vy += 0.5 * small * a.Y, vz += 0.5 * small * a.Z;
  }
  a = ProcessedPull(at, big);
  return {static_cast<float>(x),
          static_cast<float>(y),
          static_cast<float>(z),
          static_cast<float>(vx - 0.5 * big * a.X),
          static_cast<float>(vy - 0.5 * big * a.Y),
          static_cast<float>(vz - 0.5 * big * a.Z)};
}

// The level that the end of a step asks for: the level of the same step run
// backwards from there (the cores where the step leaves them, every velocity
// turned round).
int EndLevel(const StepConstants& c, const LevelRadii& radii, const ParticleValues& end) {
  const CorePlaces cores = CoresAt(c, c.H);
  StepConstants back = c;
  back.C2x = static_cast<float>(cores.X2), back.C2y = static_cast<float>(cores.Y2);
  back.C2z = static_cast<float>(cores.Z2), back.C1x = static_cast<float>(cores.X1);
  back.C1y = static_cast<float>(cores.Y1), back.C1z = static_cast<float>(cores.Z1);
  back.V2x = -c.V2x, back.V2y = -c.V2y, back.V2z = -c.V2z, back.V1x = -c.V1x, back.V1y = -c.V1y, back.V1z = -c.V1z;
  const Pull a = ProcessedPull(c, cores, end.X, end.Y, end.Z, c.H);
  return LevelAt(back, radii, end.X, end.Y, end.Z, -(end.VX + 0.5 * c.H * a.X), -(end.VY + 0.5 * c.H * a.Y),
                 -(end.VZ + 0.5 * c.H * a.Z));
}

// A fine particle's step at the finer of the levels that its start and its
// end ask for: the level does not depend on the direction of time, so a step
// across a level's border is as symmetric as one within a level. With the
// start's level alone a particle on an eccentric orbit took finer steps on
// its way in than on its way out and sank deeper at each pericentre.
struct NearStep {
  int Level;
  ParticleValues End;
};

NearStep StepNear(const StepConstants& c, const LevelRadii& radii, int level, const ParticleValues& start) {
  const ParticleValues end = StepFinely(c, level, start);
  const int endLevel = EndLevel(c, radii, end);
  if (endLevel > level) return {endLevel, StepFinely(c, endLevel, start)};
  return {level, end};
}

}  // namespace

int StepLevel(const StepConstants& c, float x, float y, float z, float vx, float vy, float vz) {
  const LevelRadii radii = LevelRadiiOf(c);
  int32_t near = 0;
  MarkNear<0>(c, radii, &x, &y, &z, &vx, &vy, &vz, 1, &near);
  const int level = near ? LevelOf(c, radii, x, y, z, vx, vy, vz) : 0;
  return level > 0 ? StepNear(c, radii, level, {x, y, z, vx, vy, vz}).Level : 0;
}

void StepAtLevel(const StepConstants& c, int level, float& x, float& y, float& z, float& vx, float& vy, float& vz) {
  const ParticleValues next = StepFinely(c, std::clamp(level, 0, MaxStepLevel), {x, y, z, vx, vy, vz});
  x = next.X, y = next.Y, z = next.Z, vx = next.VX, vy = next.VY, vz = next.VZ;
}

void WholeStepParticles(const Simulation& sim, const StepConstants& c, int galaxy, int first, int count) {
  const ParticleSet& p = sim.Particles[galaxy];
  if (KernelsGiveCoreForces(c))
    sim.Kernel(c, p.X + first, p.Y + first, p.Z + first, p.VX + first, p.VY + first, p.VZ + first, count);
  else StepParticlesIn(c, p.X + first, p.Y + first, p.Z + first, p.VX + first, p.VY + first, p.VZ + first, count);
}

void BlockStepParticles(const Simulation& sim, const StepConstants& c, int galaxy, int first, int count) {
  const ParticleSet& p = sim.Particles[galaxy];
  const LevelRadii radii = LevelRadiiOf(c);
  const CoreReach reach = CoreReachOf(c, radii);
  const StepConstants base = ProcessedKick(c);
  for (int start = first; start < first + count; start += Chunk) {
    const int n = std::min(Chunk, first + count - start);
    // The fine particles' start values, kept while the kernel steps them all.
    int16_t fine[Chunk];
    uint8_t levels[Chunk];
    ParticleValues kept[Chunk];
    int fineCount = 0;
    const float *x = p.X + start, *y = p.Y + start, *z = p.Z + start;
    const float *vx = p.VX + start, *vy = p.VY + start, *vz = p.VZ + start;
    const uint32_t groups = NearGroups(reach, c, x, y, z, vx, vy, vz, n);
    for (int from = 0; from < n; from += Group) {
      if (!(groups >> (from / Group) & 1)) continue;
      const int m = std::min(Group, n - from);
      int32_t near[Group];
      if (!(m == Group
                ? MarkNear<Group>(c, radii, x + from, y + from, z + from, vx + from, vy + from, vz + from, m, near)
                : MarkNear<0>(c, radii, x + from, y + from, z + from, vx + from, vy + from, vz + from, m, near)))
        continue;
      for (int j = from; j < from + m; ++j) {
        if (!near[j - from]) continue;
        const int i = start + j;
        const int level = LevelOf(c, radii, p.X[i], p.Y[i], p.Z[i], p.VX[i], p.VY[i], p.VZ[i]);
        if (level == 0) continue;
        fine[fineCount] = static_cast<int16_t>(j);
        levels[fineCount] = static_cast<uint8_t>(level);
        kept[fineCount++] = {p.X[i], p.Y[i], p.Z[i], p.VX[i], p.VY[i], p.VZ[i]};
      }
    }
    WholeStepParticles(sim, base, galaxy, start, n);
    for (int f = 0; f < fineCount; ++f) {
      const int i = start + fine[f];
      const ParticleValues next = StepNear(c, radii, levels[f], kept[f]).End;
      p.X[i] = next.X, p.Y[i] = next.Y, p.Z[i] = next.Z, p.VX[i] = next.VX, p.VY[i] = next.VY, p.VZ[i] = next.VZ;
    }
  }
}

}  // namespace kd
