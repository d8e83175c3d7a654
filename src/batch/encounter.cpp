#include "batch/encounter.h"

#include <cmath>
#include <vector>

#include "batch/failure.h"
#include "engine/construction.h"
#include "engine/formats/configuration.h"
#include "engine/run_screen.h"
#include "engine/stepping.h"
#include "engine/view.h"

namespace kd::batch {

namespace {

// PCG32 as the program's run-time library has it, seeded the same way, so
// that --seed S gives the discs that the menus give after Randomize(S).
class SeededUniform {
 public:
  explicit SeededUniform(uint64_t seed) {
    Next32();
    state_ += seed;
    Next32();
  }
  double operator()() { return Next32() / 4294967296.0; }

 private:
  uint32_t Next32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59);
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
  }
  uint64_t state_ = 0;
};

}  // namespace

struct Encounter::State {
  RunSettings Settings;
  Simulation Sim;
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(640 * 480, 0);
  raster::IndexedFrame Screen{Pixels.data(), 640, 480};
  std::function<bool(int)> Wanted;
};

Encounter::Encounter(const RunSettings& settings, std::function<bool(int step)> wanted)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.Settings = settings;
  s.Wanted = std::move(wanted);
  if (settings.Method != Integrator::Classic || settings.Threads != 1 || settings.ParticlesPerGalaxy != 0 ||
      settings.Following != Follow::Nothing || settings.Size.Width != 640 || settings.Size.Height != 480 ||
      settings.Style != PictureStyle::Vga)
    UsageFail("this option is not available yet");
  Simulation& sim = s.Sim;
  // As the menus prepare a run: the working state, the view from the file.
  PrepareRunState(sim.Run, settings.Parameters, BuiltInPerformanceIndex);
  ResetAxisEnds(sim.View);
  sim.View.Zoom = settings.Zoom;
  sim.View.Perspective = sim.Run.DistanceOfObserver == Small;
  sim.View.RotationStep = sim.Run.AngleOfRotation;
  SeededUniform random(settings.Seed);
  BuildGalaxies(sim, std::ref(random));
  ApplyShownPlane(sim, sim.Run.ShownPlane);
  ResetLastPlotted(sim);
  DrawRunScreen(s.Screen, sim.View);
  sim.Run.StepCounter = 0;
}

Encounter::~Encounter() = default;

void Encounter::Step() {
  State& s = *state_;
  StepAndPlot(s.Sim, s.Screen);
  ShowElapsedTime(s.Screen, ElapsedTimeText(s.Sim.Run.Step, s.Sim.Run.StepCounter));
}

int Encounter::StepCounter() const { return state_->Sim.Run.StepCounter; }
int Encounter::LastStep() const { return std::max<int>(1, state_->Sim.Run.NumberOfSteps); }
const raster::IndexedFrame& Encounter::Screen() const { return state_->Screen; }
bool Encounter::IndexedPicture() const { return true; }

RgbPicture Encounter::Picture() const {
  RgbPicture picture{640, 480, std::vector<uint32_t>(640 * 480)};
  const uint32_t* palette = RunPalette();
  for (size_t i = 0; i < picture.Pixels.size(); ++i) picture.Pixels[i] = palette[state_->Pixels[i] & 15];
  return picture;
}

double Encounter::CoreSeparation() const {
  const GalaxyState& a = state_->Sim.Run.Galaxy[1];
  const GalaxyState& b = state_->Sim.Run.Galaxy[2];
  const double dx = double{a.PositionX} - b.PositionX, dy = double{a.PositionY} - b.PositionY,
               dz = double{a.PositionZ} - b.PositionZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const Simulation& Encounter::Sim() const { return state_->Sim; }

}  // namespace kd::batch
