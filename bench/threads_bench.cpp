// The step of 2 x 1,000,000 particles of the default encounter on 1, 2, 4,
// 8 and every thread the process may use (steps per second), each checked
// against the bits of one thread before it is timed: one step at a time,
// and in stretches of 20 and 50 steps taken block by block (as a run that
// looks at nothing between its steps takes them; 50 is the longest stretch
// a render takes). The particles cross the memory bus once a stretch, so
// the longer one leaves more of the bus to more threads. The ratios to one
// thread stepping one step at a time are printed at the end, with the
// cores each case had (the process's CPU time over the wall time): on a
// shared machine fewer than its threads, where the other programs, not
// the step, keep the ratio below the thread count.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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

struct Rate {
  std::string Name;
  double StepsPerSecond, Cores;
};

std::vector<Rate>& Rates() {
  static std::vector<Rate> rates;  // the benchmark's own bookkeeping, in run order
  return rates;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The fixed seed makes each call build the same start, so two simulations can be compared bit for
// bit and each thread count is timed on the same work.
std::unique_ptr<Simulation> Encounter() {
  auto sim = std::make_unique<Simulation>(Particles);
  PrepareRunState(sim->Run, DefaultParameters(), 1000);
  RandomStream stream(5);
  BuildGalaxies(*sim, std::ref(stream), Particles);
  return sim;
}

bool SameParticles(const Simulation& a, const Simulation& b) {
  for (int g = 1; g <= 2; ++g)
    for (int i = 0; i < 6; ++i) {
      const float* pa[] = {a.Particles[g].X,  a.Particles[g].Y,  a.Particles[g].Z,
                           a.Particles[g].VX, a.Particles[g].VY, a.Particles[g].VZ};
      const float* pb[] = {b.Particles[g].X,  b.Particles[g].Y,  b.Particles[g].Z,
                           b.Particles[g].VX, b.Particles[g].VY, b.Particles[g].VZ};
      if (std::memcmp(pa[i], pb[i], sizeof(float) * Particles) != 0) return false;
    }
  return std::memcmp(&a.Run.Galaxy[1].PositionX, &b.Run.Galaxy[1].PositionX, sizeof(float) * 3) == 0 &&
         std::memcmp(&a.Run.Galaxy[2].PositionX, &b.Run.Galaxy[2].PositionX, sizeof(float) * 3) == 0;
}

// Arg 0: threads; arg 1: steps a call (1, or a stretch in blocks).
void BM_StepThreads(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int steps = static_cast<int>(state.range(1));
  StepThreads stepper(threads);
  {
    auto reference = Encounter();
    auto shared = Encounter();
    for (int n = 0; n < CheckSteps * steps; ++n) Step(*reference);
    for (int n = 0; n < CheckSteps; ++n) stepper.Steps(*shared, steps);
    if (!SameParticles(*reference, *shared)) {
      state.SkipWithError("the threads' bits differ from one thread's");
      return;
    }
  }
  auto sim = Encounter();
  std::vector<double> rates, cores;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    stepper.Steps(*sim, steps);
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rates.push_back(steps / seconds);
    cores.push_back((ProcessCpuSeconds() - cpuStart) / seconds);
  }
  const Rate rate{std::to_string(threads) + (steps > 1 ? ", stretch " + std::to_string(steps) : ""), Median(rates),
                  Median(cores)};
  // The last run of a case counts (the library runs each case again to fix its iterations).
  auto& recorded = Rates();
  const auto known = std::find_if(recorded.begin(), recorded.end(), [&](const Rate& r) { return r.Name == rate.Name; });
  if (known == recorded.end()) recorded.push_back(rate);
  else *known = rate;
  state.counters["steps_per_s"] = rate.StepsPerSecond;
  state.counters["cores"] = rate.Cores;
}

void Cases(benchmark::internal::Benchmark* b) {
  cpu_set_t usable;
  const int all = sched_getaffinity(0, sizeof usable, &usable) == 0
                      ? CPU_COUNT(&usable)
                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int steps : {1, 20, 50}) {
    for (int threads : {1, 2, 4, 8})
      if (threads < all) b->Args({threads, steps});
    b->Args({all, steps});
  }
}
BENCHMARK(BM_StepThreads)->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& rates = Rates();
  const auto one = std::find_if(rates.begin(), rates.end(), [](const Rate& rate) { return rate.Name == "1"; });
  if (one == rates.end()) return 0;
  std::printf("steps per second against one thread, one step at a time (medians), and the cores each had:\n");
  for (const Rate& rate : rates)
    std::printf("  %-14s %8.1f steps/s  %6.2fx  on %4.1f cores\n", rate.Name.c_str(), rate.StepsPerSecond,
                rate.StepsPerSecond / one->StepsPerSecond, rate.Cores);
  return 0;
}
