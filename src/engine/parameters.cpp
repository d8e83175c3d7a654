#include "engine/parameters.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace kd {

SimulationParameters DefaultParameters() {
  SimulationParameters p{};
  GalaxyParameters& g1 = p.Galaxy[1];
  g1.Mass = 0.25f;
  g1.VelocityX = 0.03f, g1.VelocityY = 0.06f, g1.VelocityZ = 0.0f;
  g1.PositionX = -20.5f, g1.PositionY = 0.0f, g1.PositionZ = 0.0f;
  g1.OuterRadius = 13.0f;
  g1.AngleX = -42.0f, g1.AngleY = 0.0f, g1.AngleZ = 0.0f;
  g1.Color = 13;
  g1.NumberOfRings = 4, g1.ParticlesInnerRing = 10, g1.ParticlesRandom = 200;

  GalaxyParameters& g2 = p.Galaxy[2];
  g2.Mass = 0.35f;
  g2.VelocityX = -0.02f, g2.VelocityY = -0.051f, g2.VelocityZ = 0.0f;
  g2.PositionX = 22.0f, g2.PositionY = 0.0f, g2.PositionZ = 0.0f;
  g2.OuterRadius = 9.0f;
  g2.AngleX = 120.0f, g2.AngleY = 0.0f, g2.AngleZ = 0.0f;
  g2.Color = 7;
  g2.NumberOfRings = 4, g2.ParticlesInnerRing = 10, g2.ParticlesRandom = 242;

  p.EpsilonParticle = 0.1f;
  p.EpsilonGalaxy = 0.01f;
  p.Step = 0.4f;
  p.NumberOfSteps = 1968;
  p.AngleOfRotation = 5;
  p.DisplayOfParticles = DisplayMode::Points;
  p.Distribution = DistributionKind::Random;
  p.DistanceOfObserver = ObserverDistance::Great;
  p.ShownPlane = Plane::XY;
  p.NumberOfPictures = 3;
  p.GenerateSequence = false;
  p.DoParametering = false;
  p.SequenceFilename = "SEQUE";
  p.ParameteringFilename = "PARAMET";
  p.ParameteringCount = 2;
  p.BlackWhitePictures = false;
  p.ParameteringIndex = 1;
  return p;
}

namespace {

// The eleven reals of a galaxy in stored order; GalaxyParameters and
// GalaxyState name them alike.
template <typename Galaxy>
auto& GalaxyReal(Galaxy& g, int field) {
  switch (field) {
    case 0: return g.Mass;
    case 1: return g.VelocityX;
    case 2: return g.VelocityY;
    case 3: return g.VelocityZ;
    case 4: return g.PositionX;
    case 5: return g.PositionY;
    case 6: return g.PositionZ;
    case 7: return g.OuterRadius;
    case 8: return g.AngleX;
    case 9: return g.AngleY;
    default: return g.AngleZ;
  }
}

template <typename Set>
auto& RealOf(Set& set, int index) {
  assert(index >= 1 && index <= ParameterCount);
  if (index == 23) return set.EpsilonParticle;
  if (index == 24) return set.EpsilonGalaxy;
  return index <= 11 ? GalaxyReal(set.Galaxy[2], index - 1) : GalaxyReal(set.Galaxy[1], index - 12);
}

constexpr ParameterInfo GalaxyLimits[11] = {
    {0.001f, 5.0f, 4},                                                       // mass
    {-1.0f, 1.0f, 4},       {-1.0f, 1.0f, 4},       {-1.0f, 1.0f, 4},        // velocity
    {-1000.0f, 1000.0f, 3}, {-1000.0f, 1000.0f, 3}, {-1000.0f, 1000.0f, 3},  // position
    {4.0f, 15.0f, 1},                                                        // outer radius
    {-180.0f, 180.0f, 1},   {-180.0f, 180.0f, 1},   {-180.0f, 180.0f, 1},    // angles
};
constexpr ParameterInfo EpsilonLimits = {0.001f, 1.0f, 3};

// A ratio against a mass of 0 (possible in a parameter file) is taken as 0
// instead of an infinity or NaN that the screens would show.
float RatioOf(float own, float other) { return other != 0.0f ? own / other : 0.0f; }

int ParticleCountOf(const RunState& run, const GalaxyState& g) {
  if (run.Distribution == DistributionKind::Random) return g.ParticlesRandom;
  return std::min(RingParticleCount(g.NumberOfRings, g.ParticlesInnerRing, g.OuterRadius), MaxParticles);
}

}  // namespace

const ParameterInfo& ParameterLimits(int index) {
  assert(index >= 1 && index <= ParameterCount);
  if (index > 22) return EpsilonLimits;
  return GalaxyLimits[(index - 1) % 11];
}

float& ParameterValue(SimulationParameters& set, int index) { return RealOf(set, index); }
float ParameterValue(const SimulationParameters& set, int index) { return RealOf(set, index); }
float& WorkingValue(RunState& run, int index) { return RealOf(run, index); }

float RingRadius(int ring, int rings, float outerRadius) {
  assert(rings >= 2);
  return static_cast<float>(InnerRingRadius + (ring - 1) * (double{outerRadius} - InnerRingRadius) / (rings - 1));
}

int ParticlesOnRing(int innerRing, float ringRadius) {
  const double n = std::nearbyint(innerRing * double{ringRadius} / InnerRingRadius);
  // A parameter file may give a negative outer radius and so rings of
  // negative radius: they hold no particles (also the NaN case).
  if (!(n >= 0)) return 0;
  return n < INT32_MAX ? static_cast<int>(n) : INT32_MAX;
}

int RingParticleCount(int rings, int innerRing, float outerRadius) {
  // Summed wide and saturated: the counts of a parameter file (up to 30000
  // rings of up to 30000 particles) must not overflow.
  int64_t count = 0;
  for (int i = 1; i <= rings; ++i) count += ParticlesOnRing(innerRing, RingRadius(i, rings, outerRadius));
  return static_cast<int>(std::min<int64_t>(count, INT32_MAX));
}

long double ExpectedDurationSeconds(const RunState& run, int16_t performanceIndex) {
  const long double steps = run.NumberOfSteps;
  const int particles = run.Galaxy[1].ParticleCount + run.Galaxy[2].ParticleCount;
  long double seconds = (steps * 0.000100875L * particles + steps * 0.000420748L) * 1000.0L / performanceIndex;
  if (run.DistanceOfObserver == ObserverDistance::Small) seconds *= 1.10509L;
  if (run.DisplayOfParticles == DisplayMode::Tails) seconds /= 1.2405L;
  return seconds;
}

MachineCost MachineCostOf(const RunState& run, int16_t performanceIndex) {
  long double scale = 1000.0L / performanceIndex;
  if (run.DistanceOfObserver == ObserverDistance::Small) scale *= 1.10509L;
  if (run.DisplayOfParticles == DisplayMode::Tails) scale /= 1.2405L;
  return {0.000100875L * scale, 0.000420748L * scale};
}

void PrepareRunState(RunState& run, const SimulationParameters& p, int16_t performanceIndex) {
  for (int i = 1; i <= ParameterCount; ++i) WorkingValue(run, i) = ParameterValue(p, i);

  run.Step = p.Step;
  run.NumberOfSteps = p.NumberOfSteps;
  run.AngleOfRotation = p.AngleOfRotation;
  for (int g = 1; g <= 2; ++g) {
    GalaxyState& w = run.Galaxy[g];
    const GalaxyParameters& s = p.Galaxy[g];
    w.Color = s.Color;
    // The settings screens keep the counts in range, a parameter file need
    // not: at least two rings (the ring spacing divides by rings - 1) and no
    // more random particles than the store holds. The ring count itself is
    // capped at the store below and BuildGalaxies stops placing there.
    w.NumberOfRings = std::max<int16_t>(s.NumberOfRings, 2);
    w.ParticlesInnerRing = s.ParticlesInnerRing;
    w.ParticlesRandom = std::clamp<int16_t>(s.ParticlesRandom, 0, MaxParticles);
  }
  run.Distribution = p.Distribution;
  run.DisplayOfParticles = p.DisplayOfParticles;
  run.DistanceOfObserver = p.DistanceOfObserver;
  run.ShownPlane = p.ShownPlane;
  run.GenerateSequence = p.GenerateSequence;
  run.DoParametering = p.DoParametering;
  run.ParameteringCount = p.ParameteringCount;
  run.ParameteringFilename = p.ParameteringFilename;
  // A softening length below the screens' minimum (a parameter file may hold
  // 0) would let a particle on a core, or two cores on each other, divide by
  // zero: the run softens by at least 0.001 kpc.
  for (float* epsilon : {&run.EpsilonParticle, &run.EpsilonGalaxy})
    if (!(std::fabs(*epsilon) >= 0.001f)) *epsilon = 0.001f;

  GalaxyState& g1 = run.Galaxy[1];
  GalaxyState& g2 = run.Galaxy[2];
  g2.MassRatio = RatioOf(g2.Mass, g1.Mass);
  g1.MassRatio = RatioOf(g1.Mass, g2.Mass);
  run.RunCompleted = false;

  g1.ParticleCount = ParticleCountOf(run, g1);
  g2.ParticleCount = ParticleCountOf(run, g2);
  run.ExpectedDuration = ExpectedDurationSeconds(run, performanceIndex);
}

}  // namespace kd
