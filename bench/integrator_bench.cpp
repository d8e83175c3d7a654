// The cost of each integrator of the table over a whole run of the default
// encounter (its 1968 steps of 0.4, the pericentre included), the discs
// filled to 5460 particles each. Prints the ratios to the leapfrog at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/block_steps.h"
#include "engine/construction.h"
#include "engine/integrator.h"
#include "engine/parameters.h"
#include "engine/random_stream.h"
#include "engine/simulation.h"
#include "engine/stepping.h"

namespace {

using namespace kd;

std::map<std::string, double>& SecondsPerRun() {
  static std::map<std::string, double> seconds;
  return seconds;
}

void BM_WholeRun(benchmark::State& state) {
  const IntegratorScheme& scheme = Integrators()[static_cast<size_t>(state.range(0))];
  state.SetLabel(std::string(scheme.Name));
  int fineSteps = 0, particleSteps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sim = std::make_unique<Simulation>(MaxParticles);
    PrepareRunState(sim->Run, DefaultParameters(), 1000);
    RandomStream stream(1);
    BuildGalaxies(*sim, std::ref(stream), MaxParticles);
    state.ResumeTiming();
    for (int n = 0; n < sim->Run.NumberOfSteps; ++n) Step(*sim, scheme.Id);
    benchmark::DoNotOptimize(sim->Particles[1].X[0]);
    if (scheme.Id == Integrator::Adaptive && particleSteps == 0) {
      // The share of particle-steps finer than the base step, once, untimed.
      state.PauseTiming();
      auto count = std::make_unique<Simulation>(MaxParticles);
      PrepareRunState(count->Run, DefaultParameters(), 1000);
      RandomStream again(1);
      BuildGalaxies(*count, std::ref(again), MaxParticles);
      for (int n = 0; n < count->Run.NumberOfSteps; ++n) {
        const StepConstants c = BeginStep(*count, Integrator::Adaptive);
        for (int g = 1; g <= 2; ++g) {
          const ParticleSet& p = count->Particles[g];
          for (int i = 0; i < count->Run.Galaxy[g].ParticleCount; ++i, ++particleSteps)
            fineSteps += StepLevel(c, p.X[i], p.Y[i], p.Z[i], p.VX[i], p.VY[i], p.VZ[i]) > 0;
          StepParticles(*count, Integrator::Adaptive, c, g, 0, count->Run.Galaxy[g].ParticleCount);
        }
        FinishStep(*count, Integrator::Adaptive);
      }
      state.ResumeTiming();
    }
  }
  if (particleSteps > 0) state.counters["fine_share"] = static_cast<double>(fineSteps) / particleSteps;
}

BENCHMARK(BM_WholeRun)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps the median of every run and prints the ratios to the leapfrog.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median") SecondsPerRun()[run.report_label] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto& s = SecondsPerRun();
    if (!s.count("leapfrog") || s.at("leapfrog") <= 0) return;
    for (const auto& [name, time] : s)
      std::printf("%s / leapfrog (medians): %.3f\n", name.c_str(), time / s.at("leapfrog"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
