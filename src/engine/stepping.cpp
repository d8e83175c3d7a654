#include "engine/stepping.h"

#include <algorithm>

#include "engine/core_forces.h"
#include "engine/run_screen.h"

namespace kd {

namespace {

// Particles stepped before they are plotted: small enough that the block is
// still in the cache when it is plotted, large enough for the kernel's blocks.
constexpr int PlotBlock = 256;

// Steps the particles of one galaxy and, with a frame, plots each block
// right after its update. Plotting in index order within the block keeps
// each particle's erase, store and plot in the order of one-particle-at-a-time
// plotting, so the picture after the step is the same.
// Any block size gives the same bits: each particle's update depends on
// nothing but itself and the step's constants. Without a frame the whole
// galaxy is one block, so what a scheme works out once a call (the adaptive
// scheme's radii) is worked out once a step.
void StepGalaxy(Simulation& sim, Integrator integrator, int galaxy, const StepConstants& c,
                const raster::IndexedFrame* frame, int block, BlockDone blockDone) {
  const int count = StoredParticleCount(sim, galaxy);
  if (!frame && !blockDone) block = std::max(count, 1);
  for (int first = 0; first < count; first += block) {
    const int n = std::min(block, count - first);
    StepParticles(sim, integrator, c, galaxy, first, n);
    if (frame) PlotParticles(sim, *frame, galaxy, first + 1, n);
    if (blockDone) blockDone(n);
  }
}

void StepWith(Simulation& sim, Integrator integrator, const raster::IndexedFrame* frame, int block,
              BlockDone blockDone) {
  const StepConstants c = BeginStep(sim, integrator);
  StepGalaxy(sim, integrator, 2, c, frame, block, blockDone);
  StepGalaxy(sim, integrator, 1, c, frame, block, blockDone);
  FinishStep(sim, integrator);
}

// With the galaxies' mass profiles, if they have any.
StepConstants ConstantsNow(const Simulation& sim) {
  StepConstants c = MakeStepConstants(MakeRunConstants(sim.Run), sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
  if (sim.Potentials) c.Potentials = &*sim.Potentials;
  return c;
}

// How far the velocities lag the positions (for the drag of friction).
double VelocityLag(const Simulation& sim) { return sim.HalfStepVelocities ? 0.5 * sim.Run.Step : 0.0; }

// The constants of the half kicks between the stored velocities and those
// at the step: the processed kick's where the stored ones lag by one.
StepConstants HalfKickConstants(const Simulation& sim, bool processed) {
  const StepConstants c = ConstantsNow(sim);
  return processed ? ProcessedKick(c) : c;
}

void KickSomeParticles(const StepConstants& c, double kick, const float* x, const float* y, const float* z, float* vx,
                       float* vy, float* vz, int count) {
  if (c.Potentials) KickParticlesIn(c, kick, x, y, z, vx, vy, vz, count);
  else KickParticles(c, kick, x, y, z, vx, vy, vz, count);
}

void KickBothCores(const Simulation& sim, double kick, GalaxyState& core2, GalaxyState& core1) {
  if (sim.Potentials)
    KickCoresIn(MakePotentialConstants(*sim.Potentials, sim.Run), VelocityLag(sim), kick, core2, core1);
  else KickCores(MakeRunConstants(sim.Run), kick, core2, core1);
}

// Every particle and both cores kicked by `kick` at the present positions,
// the particles by the processed kick if `processed`.
void KickAll(Simulation& sim, double kick, bool processed) {
  const StepConstants c = HalfKickConstants(sim, processed);
  for (int g : {2, 1}) {
    const ParticleSet& p = sim.Particles[g];
    KickSomeParticles(c, kick, p.X, p.Y, p.Z, p.VX, p.VY, p.VZ, StoredParticleCount(sim, g));
  }
  KickBothCores(sim, kick, sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
}

// Both cores kicked and drifted by a whole step, as the scheme moves them.
void StepBothCores(const Simulation& sim, Integrator integrator, GalaxyState& core2, GalaxyState& core1) {
  if (sim.Potentials)
    StepCoresIn(MakePotentialConstants(*sim.Potentials, sim.Run), VelocityLag(sim), core2, core1);
  else SchemeOf(integrator).Cores(MakeRunConstants(sim.Run), core2, core1);
}

// The cores' path over the coming step, into c (the leapfrog schemes): their
// velocities over the drift and their accelerations at both ends, from the
// step the cores are about to make (the same bits) and the next one's kick.
void SetCorePath(const Simulation& sim, Integrator integrator, StepConstants& c) {
  GalaxyState core2 = sim.Run.Galaxy[2], core1 = sim.Run.Galaxy[1];
  StepBothCores(sim, integrator, core2, core1);
  c.V2x = core2.VelocityX, c.V2y = core2.VelocityY, c.V2z = core2.VelocityZ;
  c.V1x = core1.VelocityX, c.V1y = core1.VelocityY, c.V1z = core1.VelocityZ;
  const auto keep = [](const GalaxyState& g, float* a) {
    a[0] = g.AccelerationX, a[1] = g.AccelerationY, a[2] = g.AccelerationZ;
  };
  keep(core2, c.Start2), keep(core1, c.Start1);
  KickBothCores(sim, sim.Run.Step, core2, core1);
  keep(core2, c.End2), keep(core1, c.End1);
}

}  // namespace

StepConstants BeginStep(Simulation& sim, Integrator integrator) {
  const IntegratorScheme& scheme = SchemeOf(integrator);
  const bool halfStep = scheme.HalfStepVelocities, processed = halfStep && scheme.ProcessedKick;
  if (halfStep != sim.HalfStepVelocities || processed != sim.ProcessedHalfStep) {
    SynchroniseVelocities(sim);
    if (halfStep) KickAll(sim, -0.5 * sim.Run.Step, processed);
    sim.HalfStepVelocities = halfStep, sim.ProcessedHalfStep = processed;
  }
  // Both galaxies feel the cores where they stood at the start of the step
  // (and, for the schemes that look inside the step, on their way from there).
  StepConstants c = ConstantsNow(sim);
  if (halfStep) SetCorePath(sim, integrator, c);
  return c;
}

void StepParticles(const Simulation& sim, Integrator integrator, const StepConstants& c, int galaxy, int first,
                   int count) {
  SchemeOf(integrator).Particles(sim, c, galaxy, first, count);
}

void FinishStep(Simulation& sim, Integrator integrator) {
  StepBothCores(sim, integrator, sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
  ++sim.Run.StepCounter;
}

void Step(Simulation& sim) { StepWith(sim, Integrator::Classic, nullptr, PlotBlock, nullptr); }

void Step(Simulation& sim, Integrator integrator) { StepWith(sim, integrator, nullptr, PlotBlock, nullptr); }

void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame) {
  StepWith(sim, Integrator::Classic, &frame, PlotBlock, nullptr);
}

void StepAndPlot(Simulation& sim, const raster::IndexedFrame& frame, int maxBlock, BlockDone blockDone) {
  StepWith(sim, Integrator::Classic, &frame, std::clamp(maxBlock, 1, PlotBlock), blockDone);
}

Velocity ParticleVelocity(const Simulation& sim, int galaxy, int index) {
  const ParticleSet& p = sim.Particles[galaxy];
  Velocity v{p.VX[index], p.VY[index], p.VZ[index]};
  if (sim.HalfStepVelocities)
    KickSomeParticles(HalfKickConstants(sim, sim.ProcessedHalfStep), 0.5 * sim.Run.Step, p.X + index, p.Y + index,
                      p.Z + index, &v.X, &v.Y, &v.Z, 1);
  return v;
}

Velocity CoreVelocity(const Simulation& sim, int galaxy) {
  if (!sim.HalfStepVelocities) {
    const GalaxyState& g = sim.Run.Galaxy[galaxy];
    return {g.VelocityX, g.VelocityY, g.VelocityZ};
  }
  GalaxyState cores[3] = {{}, sim.Run.Galaxy[1], sim.Run.Galaxy[2]};
  KickBothCores(sim, 0.5 * sim.Run.Step, cores[2], cores[1]);
  return {cores[galaxy].VelocityX, cores[galaxy].VelocityY, cores[galaxy].VelocityZ};
}

void SynchroniseVelocities(Simulation& sim) {
  if (!sim.HalfStepVelocities) return;
  KickAll(sim, 0.5 * sim.Run.Step, sim.ProcessedHalfStep);
  sim.HalfStepVelocities = false, sim.ProcessedHalfStep = false;
}

}  // namespace kd
