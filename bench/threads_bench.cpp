// The step of 2 x 1,000,000 particles of the default encounter on 1, 2, 4
// and 8 threads (steps per second), each checked against the bits of one
// thread before it is timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/random_stream.h"
#include "engine/simulation.h"
#include "engine/step_threads.h"
#include "engine/stepping.h"

namespace {

using namespace kd;

constexpr int Particles = 1'000'000;  // per galaxy
constexpr int CheckSteps = 3;

// The fixed seed makes each call build the same start, so two simulations can be compared bit for
// bit and each thread count is timed on the same work.
std::unique_ptr<Simulation> Encounter() {
  auto sim = std::make_unique<Simulation>(Particles);
  PrepareRunState(sim->Run, DefaultParameters(), 1000);
  RandomStream stream(5);
  BuildGalaxies(*sim, std::ref(stream), Particles);
  return sim;
}

// Compares raw bytes, not values: 0.0 against -0.0 counts as a difference, two NaNs of the same
// bits do not.
bool SameParticles(const Simulation& a, const Simulation& b) {
  for (int g = 1; g <= 2; ++g)
    for (int i = 0; i < 6; ++i) {
      const float* pa[] = {a.Particles[g].X, a.Particles[g].Y, a.Particles[g].Z,
                           a.Particles[g].VX, a.Particles[g].VY, a.Particles[g].VZ};
      const float* pb[] = {b.Particles[g].X, b.Particles[g].Y, b.Particles[g].Z,
                           b.Particles[g].VX, b.Particles[g].VY, b.Particles[g].VZ};
      if (std::memcmp(pa[i], pb[i], sizeof(float) * Particles) != 0) return false;
    }
  // Reads three floats from PositionX on, so the two members behind it must stay adjacent floats.
  return std::memcmp(&a.Run.Galaxy[1].PositionX, &b.Run.Galaxy[1].PositionX, sizeof(float) * 3) == 0 &&
         std::memcmp(&a.Run.Galaxy[2].PositionX, &b.Run.Galaxy[2].PositionX, sizeof(float) * 3) == 0;
}

void BM_StepThreads(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  StepThreads stepper(threads);
  {
    // Both simulations live only in this block, so their memory is released before the timed one
    // is built.
    auto reference = Encounter();
    auto shared = Encounter();
    for (int n = 0; n < CheckSteps; ++n) Step(*reference), stepper.Step(*shared);
    if (!SameParticles(*reference, *shared)) {
      state.SkipWithError("the threads' bits differ from one thread's");
      return;
    }
  }
  // A fresh encounter, so timing starts at the first step, not after the CheckSteps already taken.
  auto sim = Encounter();
  for (auto _ : state) {
    stepper.Step(*sim);
    benchmark::ClobberMemory();
  }
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall time, since work on other threads would not show in the main thread's CPU time.
BENCHMARK(BM_StepThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
