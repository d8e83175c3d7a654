/*
 * Builds a simulation from the settings and advances it together with two observers, the picture
 * recorder and the diagnosis. The constructor prepares the state, the view and the discs before it
 * creates the observers. From then on Step and StepTo move the simulation first and tell the
 * observers afterwards, and the getters read what the last step left. State owns these parts,
 * which keeps the recorder and thread types out of the header.
 */
#include "batch/encounter.h"

#include <cmath>
#include <vector>

#include "batch/failure.h"
#include "engine/construction.h"
#include "engine/density_picture.h"
#include "engine/formats/configuration.h"
#include "engine/picture_geometry.h"
#include "engine/random_stream.h"
#include "engine/run_picture.h"
#include "engine/step_threads.h"

namespace kd::batch {

namespace {

// The run-time library's PCG32 stream: RandomStream with this sequence gives
// what the menus' generator gives after Randomize(seed), so --seed S makes
// the discs of a menus' run seeded with S.
constexpr uint64_t RunTimeLibrarySequence = 1442695040888963407ULL >> 1;

}  // namespace

// Members are destroyed from last to first, so the simulation outlives the threads, recorder and
// checks that work on it.
struct Encounter::State {
  RunSettings Settings;
  std::unique_ptr<Simulation> Sim;
  std::unique_ptr<StepThreads> Threads;
  std::unique_ptr<RunPicture> Recorder;
  std::unique_ptr<RunDiagnostics> Checks;
};

Encounter::Encounter(const RunSettings& settings, std::function<bool(int step)> wanted)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.Settings = settings;
  if (settings.ParticlesPerGalaxy < 0 || settings.ParticlesPerGalaxy > LargestParticleCount)
    UsageFail("--particles: " + std::to_string(settings.ParticlesPerGalaxy) + " is beyond 1.." +
              std::to_string(LargestParticleCount));
  if (settings.Threads < 1 || settings.Threads > 256) UsageFail("--threads: 1..256");
  // As the menus prepare a run: the working state, the view from the file.
  RunState run;
  // Must come before the Simulation is made, as CapacityFor takes the prepared state to size it.
  PrepareRunState(run, settings.Parameters, BuiltInPerformanceIndex);
  s.Sim = std::make_unique<Simulation>(CapacityFor(run, settings.ParticlesPerGalaxy));
  Simulation& sim = *s.Sim;
  sim.Run = run;
  PrepareRunView(sim, settings.Zoom);
  sim.Potentials = settings.Potentials;
  RandomStream random(settings.Seed, RunTimeLibrarySequence);
  // std::ref keeps the draws on this one generator instead of a copy of it.
  BuildGalaxies(sim, std::ref(random), settings.ParticlesPerGalaxy);
  const FollowTarget follow = settings.Following;
  const PictureGeometry geometry = MakePictureGeometry(settings.Size.Width, settings.Size.Height, follow);
  // The density picture is drawn from the particles alone: the run screen
  // then needs no plotting.
  if (settings.Style == PictureStyle::Density) wanted = [](int) { return false; };
  s.Recorder = std::make_unique<RunPicture>(sim, geometry, follow, std::move(wanted));
  sim.Run.StepCounter = 0;
  s.Threads = std::make_unique<StepThreads>(settings.Threads);
  // Created once the discs are built and the step counter is 0, as the diagnosis measures its
  // changes from the start of the run.
  s.Checks = std::make_unique<RunDiagnostics>(sim);
}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
Encounter::~Encounter() = default;

void Encounter::Step() {
  State& s = *state_;
  s.Threads->Step(*s.Sim, s.Settings.Method);
  s.Recorder->AfterStep(*s.Sim);
  s.Checks->AfterStep(*s.Sim);
}

// Splits the way into stretches that end at the next step whose picture needs the particles, or at
// the target. From step 10 to 50 with particles needed only at 25, the stretches are 11 to 25 and
// 26 to 50. A target already reached does nothing.
void Encounter::StepTo(int step) {
  State& s = *state_;
  step = std::min(step, LastStep());
  while (StepCounter() < step) {
    int last = StepCounter() + 1;
    while (last < step && !s.Recorder->NeedsParticlesAt(last)) ++last;
    // With from = 10 and count = 15 the loop below reports steps 11 to 24 from the stored path.
    // Step 25 is reported after it from the simulation itself, so none is reported twice.
    const int from = StepCounter(), count = last - from;
    s.Threads->Steps(*s.Sim, count, s.Settings.Method);
    // The diagnosis follows the cores through every step of the stretch.
    for (int j = 1; j < count; ++j) s.Checks->AfterStep(s.Threads->PathStep(j), from + j);
    s.Recorder->AfterStep(*s.Sim);
    s.Checks->AfterStep(*s.Sim);
  }
}

int Encounter::StepCounter() const { return state_->Sim->Run.StepCounter; }
int Encounter::LastStep() const { return std::max<int>(1, state_->Sim->Run.NumberOfSteps); }
const raster::IndexedFrame& Encounter::Screen() const { return state_->Recorder->Frame(); }
const raster::IndexedFrame& Encounter::MutableScreen() { return state_->Recorder->MutableFrame(); }
bool Encounter::IndexedPicture() const { return state_->Settings.Style == PictureStyle::Vga; }

// The vga style only converts the recorded frame, while the density style makes its picture from
// the particles on each call.
RgbImage Encounter::Picture() const {
  return IndexedPicture() ? IndexedToRgb(Screen()) : DensityPicture(*state_->Sim, state_->Recorder->Geometry());
}

double Encounter::CoreSeparation() const {
  const GalaxyState& a = state_->Sim->Run.Galaxy[1];
  const GalaxyState& b = state_->Sim->Run.Galaxy[2];
  // Widened to double before subtracting; offsets of 3, 4 and 12 kpc give a distance of 13.
  const double dx = double{a.PositionX} - b.PositionX, dy = double{a.PositionY} - b.PositionY,
               dz = double{a.PositionZ} - b.PositionZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const Simulation& Encounter::Sim() const { return *state_->Sim; }

RunDiagnosis Encounter::Diagnosis() const { return state_->Checks->Finish(*state_->Sim); }

}  // namespace kd::batch
