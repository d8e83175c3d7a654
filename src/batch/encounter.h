// One encounter run by the program: the simulation built from a parameter
// set as the menus build it, stepped unpaced, with the run screen's picture
// kept up to date at the steps whose frames are wanted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "batch/options.h"
#include "batch/picture_files.h"
#include "engine/parameters.h"
#include "engine/run_diagnostics.h"
#include "engine/simulation.h"
#include "raster/frame.h"

namespace kd::batch {

struct RunSettings {
  SimulationParameters Parameters = DefaultParameters();
  float Zoom = 1.0f;
  Integrator Method = DefaultIntegrator;
  int Threads = 1;
  int ParticlesPerGalaxy = 0;  // 0: as the file says
  uint64_t Seed = 1;           // random discs
  FollowTarget Following = FollowTarget::None;
  PictureSize Size;
  PictureStyle Style = PictureStyle::Vga;
  std::optional<GalaxyPotentials> Potentials;  // none: point masses
};

// The most steps a caller takes in one StepTo between its looks at an
// interruption and its progress line.
constexpr int LongestStretch = 50;

class Encounter {
 public:
  // `wanted(step)` says at which steps (1..LastStep) a picture will be read.
  Encounter(const RunSettings& settings, std::function<bool(int step)> wanted);
  ~Encounter();
  Encounter(const Encounter&) = delete;
  Encounter& operator=(const Encounter&) = delete;

  void Step();
  // Steps on to `step` (at most LastStep()), the picture as after as many
  // Step calls. Steps whose pictures need no particles are taken together,
  // block by block (see StepThreads::Steps).
  void StepTo(int step);
  int StepCounter() const;
  // The step at which the run ends: the file's step count, at least 1 (a run
  // always makes its first step, as the menus' does).
  int LastStep() const;
  bool Done() const { return StepCounter() >= LastStep(); }

  // The vga picture at the last wanted step: at 640x480 what the menus show.
  const raster::IndexedFrame& Screen() const;
  // The same, for drawing on it between steps as the menus do.
  const raster::IndexedFrame& MutableScreen();
  // The picture of the settings' size and style now, in 32-bit colour.
  RgbImage Picture() const;
  bool IndexedPicture() const;  // the vga style: the picture is Screen()

  // Distance of the two cores now, kpc.
  double CoreSeparation() const;
  // The run's diagnosis now: conservation since the start, the closest
  // approach so far, the fates now.
  RunDiagnosis Diagnosis() const;
  const Simulation& Sim() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kd::batch
