// A render of the default encounter with 2 x 5,460 random particles over
// 2,000 steps, final frame only, against the same 2,000 steps without any
// drawing, and against plotting every step as the menus do (points and
// tails). Each iteration builds the galaxies afresh and runs the whole
// encounter; the ratios to the steps alone are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/random_stream.h"
#include "engine/run_picture.h"
#include "engine/run_screen.h"
#include "engine/simulation.h"
#include "engine/stepping.h"

namespace {

using namespace kd;

// The run length, the loops, the test for the last frame and the steps_per_s rate use this one
// value, so a change here keeps them in agreement.
constexpr int Steps = 2000;

// The stream restarts from seed 1 on each call, so the iterations and cases start from the same
// particles and differ only in the display mode.
std::unique_ptr<Simulation> Encounter(DisplayMode display) {
  SimulationParameters set = DefaultParameters();
  set.DisplayOfParticles = display;
  set.NumberOfSteps = Steps;
  auto sim = std::make_unique<Simulation>(MaxParticles);
  PrepareRunState(sim->Run, set, 1000);
  PrepareRunView(*sim, 1.0f);
  RandomStream stream(1);
  BuildGalaxies(*sim, std::ref(stream), MaxParticles);
  return sim;
}

std::map<std::string, double>& Medians() {
  static std::map<std::string, double> medians;  // the benchmark's own bookkeeping
  return medians;
}

// The time covers a whole encounter: 0.5 s gives 2000 / 0.5 = 4000 steps per second. A second call
// with the same name replaces the first value.
void Record(benchmark::State& state, const std::string& name, double seconds) {
  state.counters["steps_per_s"] = Steps / seconds;
  Medians()[name] = seconds;
}

// Reads its own clock beside the library's because the median needs the time of each iteration.
// Building the encounter stays out of both; freeing it at the end of the loop body falls within
// the library's time but outside the recorded one.
template <typename Run>
void Measure(benchmark::State& state, const std::string& name, DisplayMode display, Run run) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    auto sim = Encounter(display);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    run(*sim);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // With 9 sorted times this takes index 4, the middle one. At least one iteration must have run,
  // or the index would be out of range.
  Record(state, name, times[times.size() / 2]);
}

void BM_StepsAlone(benchmark::State& state) {
  Measure(state, "steps alone", DisplayMode::Points, [](Simulation& sim) {
    for (int s = 0; s < Steps; ++s) Step(sim);
    benchmark::DoNotOptimize(sim.Particles[1].X[0]);
  });
}

// The steps with a picture that draws only the last one.
void RenderFinalFrame(Simulation& sim) {
  // The picture is built inside the timed run, so its set-up counts, as does the AfterStep call
  // after each step.
  RunPicture picture(sim, MakePictureGeometry(640, 480, FollowTarget::None), FollowTarget::None,
                     [](int step) { return step == Steps; });
  for (int s = 0; s < Steps; ++s) {
    Step(sim);
    picture.AfterStep(sim);
  }
  benchmark::DoNotOptimize(picture.Frame().Pixels[0]);
}

void BM_RenderFinalFrame(benchmark::State& state) {
  Measure(state, "render, final frame (points)", DisplayMode::Points, RenderFinalFrame);
}

void BM_RenderFinalFrameTails(benchmark::State& state) {
  Measure(state, "render, final frame (tails)", DisplayMode::Tails, RenderFinalFrame);
}

void BM_MenusPlotEveryStep(benchmark::State& state) {
  Measure(state, "menus' plotting every step", DisplayMode::Points, [](Simulation& sim) {
    std::vector<uint8_t> pixels(640 * 480, 0);
    // The frame points into the vector above, which must keep its size while the frame is in use.
    const raster::IndexedFrame frame{pixels.data(), 640, 480};
    ResetLastPlotted(sim);
    DrawRunScreen(frame, sim.View);
    for (int s = 0; s < Steps; ++s) {
      StepAndPlot(sim, frame);
      ShowElapsedTime(frame, ElapsedTimeText(sim.Run.Step, sim.Run.StepCounter));
    }
    benchmark::DoNotOptimize(pixels[0]);
  });
}

// An odd, fixed count gives a true middle value and keeps the library from calling the function
// again to settle on a number of iterations.
BENCHMARK(BM_StepsAlone)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RenderFinalFrame)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RenderFinalFrameTails)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_MenusPlotEveryStep)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto alone = Medians().find("steps alone");
  // A filter on the command line can leave out the base case; without it there is nothing to
  // divide by and no table is printed.
  if (alone == Medians().end()) return 0;
  std::printf("\nmedian of the whole encounter (2 x %d particles, %d steps), ratio to the steps alone:\n", MaxParticles,
              Steps);
  for (const auto& [name, seconds] : Medians())
    std::printf("  %-32s %8.1f ms  %5.3fx\n", name.c_str(), seconds * 1000, seconds / alone->second);
  return 0;
}
