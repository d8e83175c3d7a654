#include "batch/encounter.h"

#include <cmath>
#include <vector>

#include "batch/failure.h"
#include "engine/construction.h"
#include "engine/formats/configuration.h"
#include "engine/random_stream.h"
#include "engine/step_threads.h"
#include "engine/run_screen.h"
#include "engine/stepping.h"
#include "engine/view.h"

namespace kd::batch {

namespace {

// The run-time library's PCG32 stream: RandomStream with this sequence gives
// what the menus' generator gives after Randomize(seed), so --seed S makes
// the discs of a menus' run seeded with S.
constexpr uint64_t RunTimeLibrarySequence = 1442695040888963407ULL >> 1;

}  // namespace

struct Encounter::State {
  RunSettings Settings;
  std::unique_ptr<Simulation> Sim;
  std::unique_ptr<StepThreads> Threads;
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(640 * 480, 0);
  raster::IndexedFrame Screen{Pixels.data(), 640, 480};
  std::function<bool(int)> Wanted;
};

Encounter::Encounter(const RunSettings& settings, std::function<bool(int step)> wanted)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.Settings = settings;
  s.Wanted = std::move(wanted);
  if (settings.Following != Follow::Nothing || settings.Size.Width != 640 || settings.Size.Height != 480 ||
      settings.Style != PictureStyle::Vga)
    UsageFail("this option is not available yet");
  if (settings.ParticlesPerGalaxy < 0 || settings.ParticlesPerGalaxy > LargestParticleCount)
    UsageFail("--particles: " + std::to_string(settings.ParticlesPerGalaxy) + " is beyond 1.." +
              std::to_string(LargestParticleCount));
  if (settings.Threads < 1 || settings.Threads > 256) UsageFail("--threads: 1..256");
  // As the menus prepare a run: the working state, the view from the file.
  RunState run;
  PrepareRunState(run, settings.Parameters, BuiltInPerformanceIndex);
  s.Sim = std::make_unique<Simulation>(CapacityFor(run, settings.ParticlesPerGalaxy));
  Simulation& sim = *s.Sim;
  sim.Run = run;
  ResetAxisEnds(sim.View);
  sim.View.Zoom = settings.Zoom;
  sim.View.Perspective = sim.Run.DistanceOfObserver == Small;
  sim.View.RotationStep = sim.Run.AngleOfRotation;
  RandomStream random(settings.Seed, RunTimeLibrarySequence);
  BuildGalaxies(sim, std::ref(random), settings.ParticlesPerGalaxy);
  ApplyShownPlane(sim, sim.Run.ShownPlane);
  ResetLastPlotted(sim);
  DrawRunScreen(s.Screen, sim.View);
  sim.Run.StepCounter = 0;
  s.Threads = std::make_unique<StepThreads>(settings.Threads);
}

Encounter::~Encounter() = default;

void Encounter::Step() {
  State& s = *state_;
  Simulation& sim = *s.Sim;
  s.Threads->Step(sim, s.Settings.Method);
  // The particles plotted after the step in the step's order (galaxy 2,
  // then 1) erase and draw what plotting during the step does.
  PlotAllParticles(sim, s.Screen);
  ShowElapsedTime(s.Screen, ElapsedTimeText(sim.Run.Step, sim.Run.StepCounter));
}

int Encounter::StepCounter() const { return state_->Sim->Run.StepCounter; }
int Encounter::LastStep() const { return std::max<int>(1, state_->Sim->Run.NumberOfSteps); }
const raster::IndexedFrame& Encounter::Screen() const { return state_->Screen; }
bool Encounter::IndexedPicture() const { return true; }

RgbPicture Encounter::Picture() const {
  RgbPicture picture{640, 480, std::vector<uint32_t>(640 * 480)};
  const uint32_t* palette = RunPalette();
  for (size_t i = 0; i < picture.Pixels.size(); ++i) picture.Pixels[i] = palette[state_->Pixels[i] & 15];
  return picture;
}

double Encounter::CoreSeparation() const {
  const GalaxyState& a = state_->Sim->Run.Galaxy[1];
  const GalaxyState& b = state_->Sim->Run.Galaxy[2];
  const double dx = double{a.PositionX} - b.PositionX, dy = double{a.PositionY} - b.PositionY,
               dz = double{a.PositionZ} - b.PositionZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const Simulation& Encounter::Sim() const { return *state_->Sim; }

}  // namespace kd::batch
