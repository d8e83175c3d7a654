// A run's picture recorded step by step, as the menus' run screen shows it,
// while drawing only what the wanted frames need.
//
// Why that is the same picture: particles never reach the run screen's
// texts, bar and axes (the projection keeps rows 12..468 and leaves out the
// axes' circle), so in points mode everything a particle draws is erased by
// that particle's next step. The frame at step s is therefore the fixed
// drawing, the last elapsed time, and step s's own erasing and plotting,
// which needs only the places of step s - 1. Those two steps are plotted in
// full; the places plotted at a wanted step are erased again at the next.
// Tails keep every place, so every step is plotted. When the fixed drawing
// could be reached after all (a zoom that is not a positive number), every
// step is plotted too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/picture_geometry.h"
#include "engine/simulation.h"
#include "raster/frame.h"

namespace kd {

// The menus' view of a new run: axes reset, perspective for the small
// distance, the turning step, and the zoom.
void PrepareRunView(Simulation& sim, float zoom);

class RunPicture {
 public:
  // After BuildGalaxies and before the first step, as the menus start a run:
  // turns the scene to the shown plane, resets the plotted places and draws
  // the run screen. `wanted(step)` tells the steps whose frame is read.
  RunPicture(Simulation& sim, const PictureGeometry& geometry, FollowTarget follow,
             std::function<bool(int step)> wanted);

  // After each step (sim.Run.StepCounter is that step).
  void AfterStep(Simulation& sim);
  // Whether AfterStep at `step` reads the particles (it plots or stores
  // their places). Steps that do not may be taken together without their
  // AfterStep: the AfterStep of the step that ends them (which plots nothing
  // either) erases what theirs would have, and draws over their times.
  bool NeedsParticlesAt(int step) const { return plotEveryStep_ || wanted_(step) || wanted_(step + 1); }

  // The frame as the run screen shows it after the last wanted step (before
  // the first step: the empty run screen).
  const raster::IndexedFrame& Frame() const { return frame_; }
  // For drawing on the frame between steps as the menus do (the notice
  // corner of a sequence picture); only rows that particles never reach.
  const raster::IndexedFrame& MutableFrame() { return frame_; }
  const PictureGeometry& Geometry() const { return geometry_; }

 private:
  void PlotAll(Simulation& sim);
  void StorePlaces(Simulation& sim);
  void EraseStored(Simulation& sim);
  void Follow(const Simulation& sim);

  PictureGeometry geometry_;
  FollowTarget follow_;
  std::function<bool(int)> wanted_;
  std::vector<uint8_t> pixels_;
  raster::IndexedFrame frame_;
  bool fixedReachable_ = false;  // particles could draw over the fixed drawing
  bool plotEveryStep_ = false;
  bool placesDrawn_ = false;  // the stored places are drawn in the frame
  std::string shownTime_;
};

}  // namespace kd
