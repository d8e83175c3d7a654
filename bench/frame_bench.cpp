// A whole frame of a run at 2 x 5460 particles: the step with the projection
// and plot of every particle, the elapsed time, and the 32-bit picture that
// the window uploads, converted where the frame's rows were written; and a headless step (the same without the
// picture). Both against a reference that steps and plots straight into a 32-bit picture, with nothing else (targets:
// the frame under 1.4 times it, the headless step under 1.3 times). Beside them the step alone, the plotting alone and
// the window's copy, for the shares.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/graphics.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/vga.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "app/run/run_control.h"
#include "app/session.h"
#include "engine/step_kernel.h"
#include "engine/stepping.h"
#include "engine/view.h"
#include "engine/run_screen.h"
#include "engine/simulation.h"

namespace {

using namespace kd;

// The display modes as benchmark arguments.
constexpr int64_t PointsArg = static_cast<int64_t>(DisplayMode::Points),
                  TailsArg = static_cast<int64_t>(DisplayMode::Tails);

// The defaults with the largest random discs, built and drawn as a run starts.
RunConstants StartLargestRun(DisplayMode display) {
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  session.Parameters = DefaultParameters();
  session.Parameters.Galaxy[1].ParticlesRandom = MaxParticles;
  session.Parameters.Galaxy[2].ParticlesRandom = MaxParticles;
  session.Parameters.DisplayOfParticles = display;
  PrepareRun();
  BuildGalaxies(session.Sim, RandomReal);
  ApplyShownPlane(session.Sim, session.Sim.Run.ShownPlane);
  ResetLastPlotted(session.Sim);
  DrawRunScreen(GraphicsFrame(), session.Sim.View);
  session.Sim.Run.StepCounter = 0;
  return MakeRunConstants(session.Sim.Run);
}

void BM_Frame(benchmark::State& state) {
  vga::Display.TouchedBlocksRead = true;  // as a window does
  StartLargestRun(static_cast<DisplayMode>(state.range(0)));
  const raster::IndexedFrame frame = GraphicsFrame();
  std::vector<uint32_t> window(640 * 480);
  RowBand bands[16];
  double rowsConverted = 0;
  for (auto _ : state) {
    StepAndPlot(session.Sim, frame);
    ShowElapsedTime(frame, ElapsedTimeText(session.Sim.Run.Step, session.Sim.Run.StepCounter));
    MarkGraphicsChanged();
    const int n = RenderTouchedRows(vga::Display, window.data(), bands);
    for (int i = 0; i < n; ++i) rowsConverted += bands[i].Count;
    benchmark::DoNotOptimize(window.data());
  }
  state.counters["rows"] = benchmark::Counter(rowsConverted, benchmark::Counter::kAvgIterations);
  CloseGraph();
  vga::Display.TouchedBlocksRead = false;
}
BENCHMARK(BM_Frame)
    ->Arg(PointsArg)
    ->Arg(TailsArg)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HeadlessStep(benchmark::State& state) {
  StartLargestRun(static_cast<DisplayMode>(state.range(0)));
  const raster::IndexedFrame frame = GraphicsFrame();
  for (auto _ : state) {
    StepAndPlot(session.Sim, frame);
    ShowElapsedTime(frame, ElapsedTimeText(session.Sim.Run.Step, session.Sim.Run.StepCounter));
    MarkGraphicsChanged();
    benchmark::ClobberMemory();
  }
  CloseGraph();
}
BENCHMARK(BM_HeadlessStep)
    ->Arg(PointsArg)
    ->Arg(TailsArg)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The reference: each block of particles stepped, projected and plotted
// (erased first, for points) in the palette's colour straight into the
// 32-bit picture that a window would show.
void BM_ReferenceFrame32(benchmark::State& state) {
  const RunConstants k = StartLargestRun(static_cast<DisplayMode>(state.range(0)));
  std::vector<uint32_t> picture(640 * 480);
  RenderGraphics(vga::Display, picture.data());
  Simulation& sim = session.Sim;
  const bool points = sim.Run.DisplayOfParticles == DisplayMode::Points;
  for (auto _ : state) {
    const StepConstants c = MakeStepConstants(k, sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
    const Projection view = CurrentProjection(sim.View);
    for (int g : {2, 1}) {
      const ParticleSet p = sim.Particles[g];
      int16_t* const lastColumn = sim.LastPlotted[g].Column;
      int16_t* const lastRow = sim.LastPlotted[g].Row;
      const uint32_t colour = vga::Display.PaletteRgb[sim.Run.Galaxy[g].Color & 15];
      const uint32_t black = vga::Display.PaletteRgb[0];
      uint32_t* const pixels = picture.data();
      const auto put = [=](int x, int y, uint32_t rgb) {
        if (static_cast<unsigned>(x) < 640u && static_cast<unsigned>(y) < 480u) pixels[y * 640 + x] = rgb;
      };
      const int count = sim.Run.Galaxy[g].ParticleCount;
      for (int first = 0; first < count; first += 256) {
        const int n = std::min(256, count - first);
        sim.Kernel(c, p.X + first, p.Y + first, p.Z + first, p.VX + first, p.VY + first, p.VZ + first, n);
        for (int i = first; i < first + n; ++i) {
          int16_t column, row;
          Project(view, p.X[i], p.Y[i], p.Z[i], column, row);
          if (points) {
            put(lastColumn[i], lastRow[i], black);
            lastColumn[i] = column;
            lastRow[i] = row;
          }
          put(column, row, colour);
        }
      }
    }
    StepCores(k, sim.Run.Galaxy[2], sim.Run.Galaxy[1]);
    ++sim.Run.StepCounter;
    benchmark::DoNotOptimize(picture.data());
  }
  CloseGraph();
}
BENCHMARK(BM_ReferenceFrame32)
    ->Arg(PointsArg)
    ->Arg(TailsArg)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StepWithoutDrawing(benchmark::State& state) {
  const RunConstants k = StartLargestRun(DisplayMode::Points);
  const StepFunction step = FastParticleStep();
  for (auto _ : state) {
    const StepConstants c = MakeStepConstants(k, session.Sim.Run.Galaxy[2], session.Sim.Run.Galaxy[1]);
    for (int g : {2, 1}) {
      const ParticleSet& p = session.Sim.Particles[g];
      step(c, p.X, p.Y, p.Z, p.VX, p.VY, p.VZ, session.Sim.Run.Galaxy[g].ParticleCount);
    }
    StepCores(k, session.Sim.Run.Galaxy[2], session.Sim.Run.Galaxy[1]);
    benchmark::DoNotOptimize(session.Sim.Particles[1].X);
  }
  CloseGraph();
}
BENCHMARK(BM_StepWithoutDrawing)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The shares of the drawing: every particle projected and plotted once, and
// the window's copy of the screen.
void BM_PlotAllParticles(benchmark::State& state) {
  StartLargestRun(DisplayMode::Points);
  for (auto _ : state) {
    PlotAllParticles(session.Sim, GraphicsFrame());
    benchmark::ClobberMemory();
  }
  CloseGraph();
}
BENCHMARK(BM_PlotAllParticles)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WindowPicture(benchmark::State& state) {
  StartLargestRun(DisplayMode::Points);
  std::vector<uint32_t> window(640 * 480);
  for (auto _ : state) {
    RenderDisplay(vga::Display, true, window.data());
    benchmark::DoNotOptimize(window.data());
  }
  CloseGraph();
}
BENCHMARK(BM_WindowPicture)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
