// The step shared among threads gives the bits of the step on one thread,
// for any thread count, with every integrator.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/construction.h"
#include "engine/integrator.h"
#include "engine/parameters.h"
#include "engine/random_stream.h"
#include "engine/simulation.h"
#include "engine/step_threads.h"
#include "engine/stepping.h"

namespace kd {
namespace {

// Enough particles for every thread to get a share, and a count that is no
// multiple of the blocks.
constexpr int Particles = 100'003;
constexpr int Steps = 25;

std::unique_ptr<Simulation> DefaultEncounter() {
  auto sim = std::make_unique<Simulation>(Particles);
  PrepareRunState(sim->Run, DefaultParameters(), 1000);
  RandomStream stream(99);
  BuildGalaxies(*sim, std::ref(stream), Particles);
  return sim;
}

// Everything a step changes, as bytes.
std::vector<unsigned char> StateBytes(const Simulation& sim) {
  std::vector<unsigned char> bytes;
  const auto append = [&bytes](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  for (int g = 1; g <= 2; ++g) {
    const ParticleSet& p = sim.Particles[g];
    for (const float* a : {p.X, p.Y, p.Z, p.VX, p.VY, p.VZ}) append(a, sizeof(float) * Particles);
    const GalaxyState& c = sim.Run.Galaxy[g];
    const float core[] = {c.PositionX, c.PositionY,     c.PositionZ,     c.VelocityX,    c.VelocityY,
                          c.VelocityZ, c.AccelerationX, c.AccelerationY, c.AccelerationZ};
    append(core, sizeof core);
  }
  append(&sim.Run.StepCounter, sizeof sim.Run.StepCounter);
  return bytes;
}

TEST(StepThreads, EveryThreadCountGivesTheBitsOfOneThread) {
  for (const IntegratorScheme& scheme : Integrators()) {
    const Integrator integrator = scheme.Id;
    auto alone = DefaultEncounter();
    for (int n = 0; n < Steps; ++n) Step(*alone, integrator);
    const std::vector<unsigned char> expected = StateBytes(*alone);
    for (int threads : {1, 2, 3, 8}) {
      auto sim = DefaultEncounter();
      StepThreads stepper(threads);
      ASSERT_EQ(stepper.Threads(), threads);
      for (int n = 0; n < Steps; ++n) stepper.Step(*sim, integrator);
      EXPECT_TRUE(StateBytes(*sim) == expected) << threads << " threads, " << IntegratorName(integrator);
    }
  }
}

// Stretches of steps taken block by block (the cores' path first) give the
// bits of single steps, also across a change of integrator, whose first
// step moves the velocities by half a step.
TEST(StepThreads, StretchesOfStepsGiveTheBitsOfSingleSteps) {
  struct Stretch {
    Integrator Method;
    int Count;
  };
  const std::vector<std::vector<Stretch>> plans = {
      {{Integrator::Classic, 1}, {Integrator::Classic, 7}, {Integrator::Classic, 17}},
      {{Integrator::Leapfrog, 25}},
      {{Integrator::Classic, 5}, {Integrator::Leapfrog, 12}, {Integrator::Classic, 8}},
      {{Integrator::Adaptive, 9}, {Integrator::Leapfrog, 4}, {Integrator::Adaptive, 12}},
  };
  for (const auto& plan : plans) {
    auto alone = DefaultEncounter();
    for (const Stretch& stretch : plan)
      for (int n = 0; n < stretch.Count; ++n) Step(*alone, stretch.Method);
    const std::vector<unsigned char> expected = StateBytes(*alone);
    for (int threads : {1, 3, 8}) {
      auto sim = DefaultEncounter();
      StepThreads stepper(threads);
      for (const Stretch& stretch : plan) stepper.Steps(*sim, stretch.Count, stretch.Method);
      EXPECT_TRUE(StateBytes(*sim) == expected) << threads << " threads, plan of " << plan.size();
    }
  }
}

TEST(StepThreads, RunPartsRunsEachPartOnceAndWaitsForAll) {
  StepThreads threads(4);
  for (int round = 0; round < 200; ++round) {
    const int parts = 1 + round % 4;
    std::vector<int> hits(4, 0);
    threads.RunParts(parts, [&hits, parts](int part, int n) {
      EXPECT_EQ(n, parts);
      ++hits[part];
    });
    for (int part = 0; part < 4; ++part) ASSERT_EQ(hits[part], part < parts ? 1 : 0) << "round " << round;
  }
}

}  // namespace
}  // namespace kd
