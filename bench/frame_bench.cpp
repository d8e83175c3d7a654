// A whole frame of a run at 2 x 5460 particles: the step with the projection
// and plot of every particle, the elapsed time, and the 32-bit picture that
// the window uploads (target: under 250 us). Beside it the step alone, the
// plotting alone and the window's copy, for the shares.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/render.h"
#include "platform/vga.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "app/run/run_control.h"
#include "engine/step_kernel.h"
#include "engine/view.h"
#include "engine/run_screen.h"

namespace {

using namespace kd;

float Positions[3][3 * MaxParticles], Velocities[3][3 * MaxParticles];
int16_t Columns[3][MaxParticles], Rows[3][MaxParticles];

// The defaults with the largest random discs, built and drawn as a run starts.
RunConstants StartLargestRun(uint8_t display) {
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  for (int g = 1; g <= 2; ++g) {
    AttachParticleStore(g, Positions[g], Velocities[g]);
    AttachLastPlotted(g, Columns[g], Rows[g]);
  }
  Parameters = DefaultParameters();
  Parameters.Galaxy[1].ParticlesRandom = MaxParticles;
  Parameters.Galaxy[2].ParticlesRandom = MaxParticles;
  Parameters.DisplayOfParticles = display;
  PrepareRun();
  BuildGalaxies();
  ApplyShownPlane(Run.ShownPlane);
  ResetLastPlotted();
  DrawRunScreen();
  Run.StepCounter = 0;
  return MakeRunConstants(Run);
}

void BM_Frame(benchmark::State& state) {
  const RunConstants k = StartLargestRun(static_cast<uint8_t>(state.range(0)));
  const StepFunction step = FastParticleStep();
  std::vector<uint32_t> window(640 * 480);
  for (auto _ : state) {
    StepAndPlot(k, step);
    ++Run.StepCounter;
    ShowElapsedTime(ElapsedTimeText(Run.Step, Run.StepCounter));
    RenderDisplay(vga::Display, true, window.data());
    benchmark::DoNotOptimize(window.data());
  }
  CloseGraph();
}
BENCHMARK(BM_Frame)->Arg(Points)->Arg(Tails)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StepWithoutDrawing(benchmark::State& state) {
  const RunConstants k = StartLargestRun(Points);
  const StepFunction step = FastParticleStep();
  for (auto _ : state) {
    const StepConstants c = MakeStepConstants(k, Run.Galaxy[2], Run.Galaxy[1]);
    for (int g : {2, 1}) {
      const ParticleSet& p = Particles[g];
      step(c, p.X, p.Y, p.Z, p.VX, p.VY, p.VZ, Run.Galaxy[g].ParticleCount);
    }
    StepCores(k, Run.Galaxy[2], Run.Galaxy[1]);
    benchmark::DoNotOptimize(Particles[1].X);
  }
  CloseGraph();
}
BENCHMARK(BM_StepWithoutDrawing)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The shares of the drawing: every particle projected and plotted once, and
// the window's copy of the screen.
void BM_PlotAllParticles(benchmark::State& state) {
  StartLargestRun(Points);
  for (auto _ : state) {
    PlotAllParticles();
    benchmark::ClobberMemory();
  }
  CloseGraph();
}
BENCHMARK(BM_PlotAllParticles)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WindowPicture(benchmark::State& state) {
  StartLargestRun(Points);
  std::vector<uint32_t> window(640 * 480);
  for (auto _ : state) {
    RenderDisplay(vga::Display, true, window.data());
    benchmark::DoNotOptimize(window.data());
  }
  CloseGraph();
}
BENCHMARK(BM_WindowPicture)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
