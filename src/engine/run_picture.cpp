#include "engine/run_picture.h"

#include <algorithm>
#include <cmath>

#include "engine/run_screen.h"
#include "engine/view.h"
#include "raster/frame.h"

namespace kd {

void PrepareRunView(Simulation& sim, float zoom) {
  ResetAxisEnds(sim.View);
  sim.View.Perspective = sim.Run.DistanceOfObserver == ObserverDistance::Small;
  sim.View.RotationStep = sim.Run.AngleOfRotation;
  sim.View.Zoom = zoom;
}

namespace {

// Whether a particle could ever land on a non-black pixel of the fixed
// drawing of the menus' screen.
bool FixedDrawingReachable(const raster::IndexedFrame& frame, float zoom) {
  if (!(zoom > 0 && std::isfinite(zoom))) return true;
  for (int row = 11; row <= 469; ++row)
    for (int column = 0; column < frame.Width; ++column) {
      if (raster::GetPixel(frame, column, row) == 0) continue;
      if (!UnderAxesCircle(column, row)) return true;
    }
  return false;
}

}  // namespace

RunPicture::RunPicture(Simulation& sim, const PictureGeometry& geometry, FollowTarget follow,
                       std::function<bool(int step)> wanted)
    : geometry_(geometry),
      follow_(follow),
      wanted_(std::move(wanted)),
      pixels_(static_cast<size_t>(geometry.Width) * geometry.Height, 0) {
  frame_ = {pixels_.data(), geometry_.Width, geometry_.Height};
  ApplyShownPlane(sim, sim.Run.ShownPlane);
  // Off the picture, as ResetLastPlotted leaves them on the run screen.
  for (int g = 1; g <= 2; ++g) {
    std::fill_n(sim.LastPlotted[g].Column, sim.Capacity, static_cast<int16_t>(geometry_.Width));
    std::fill_n(sim.LastPlotted[g].Row, sim.Capacity, static_cast<int16_t>(geometry_.Height));
  }
  DrawPictureScreen(geometry_, frame_, sim.View);
  fixedReachable_ = geometry_.MenusScreen && FixedDrawingReachable(frame_, sim.View.Zoom);
  plotEveryStep_ = sim.Run.DisplayOfParticles == DisplayMode::Tails || fixedReachable_;
}

void RunPicture::Follow(const Simulation& sim) {
  FollowedPoint(sim, follow_, geometry_.CentreX, geometry_.CentreY, geometry_.CentreZ);
}

// As the run screen plots after a step: Galaxy 2, then Galaxy 1, each
// particle erased at its last place (points) and plotted at its new one.
void RunPicture::PlotAll(Simulation& sim) {
  if (geometry_.MenusScreen) {
    for (int g : {2, 1}) PlotParticles(sim, frame_, g, 1, StoredParticleCount(sim, g));
    return;
  }
  const Projection view = CurrentProjection(sim.View);
  const bool points = sim.Run.DisplayOfParticles == DisplayMode::Points;
  for (int g : {2, 1}) {
    const ParticleSet& p = sim.Particles[g];
    PlottedPlaces& last = sim.LastPlotted[g];
    const uint8_t colour = sim.Run.Galaxy[g].Color;
    for (int i = 0, n = StoredParticleCount(sim, g); i < n; ++i) {
      int16_t column, row;
      ProjectOnPicture(geometry_, view, p.X[i], p.Y[i], p.Z[i], column, row);
      if (points) {
        raster::PutPixel(frame_, last.Column[i], last.Row[i], 0);
        last.Column[i] = column;
        last.Row[i] = row;
      }
      raster::PutPixel(frame_, column, row, colour);
    }
  }
}

void RunPicture::StorePlaces(Simulation& sim) {
  const Projection view = CurrentProjection(sim.View);
  for (int g : {2, 1}) {
    const ParticleSet& p = sim.Particles[g];
    PlottedPlaces& last = sim.LastPlotted[g];
    for (int i = 0, n = StoredParticleCount(sim, g); i < n; ++i)
      ProjectOnPicture(geometry_, view, p.X[i], p.Y[i], p.Z[i], last.Column[i], last.Row[i]);
  }
}

// The places drawn at a wanted step, black again as their particles' next
// step would leave them.
void RunPicture::EraseStored(Simulation& sim) {
  for (int g : {2, 1}) {
    PlottedPlaces& last = sim.LastPlotted[g];
    for (int i = 0, n = StoredParticleCount(sim, g); i < n; ++i) {
      raster::PutPixel(frame_, last.Column[i], last.Row[i], 0);
      last.Column[i] = static_cast<int16_t>(geometry_.Width);
      last.Row[i] = static_cast<int16_t>(geometry_.Height);
    }
  }
  placesDrawn_ = false;
}

void RunPicture::AfterStep(Simulation& sim) {
  const int step = sim.Run.StepCounter;
  Follow(sim);
  if (plotEveryStep_ || wanted_(step)) {
    PlotAll(sim);
    placesDrawn_ = true;
  } else {
    if (placesDrawn_) EraseStored(sim);
    if (wanted_(step + 1)) StorePlaces(sim);
  }
  // The same text drawn again over pixels that nothing else touched gives
  // the same pixels: draw only a new one.
  std::string time = ElapsedTimeText(sim.Run.Step, step);
  if (time != shownTime_ || fixedReachable_) {
    ShowPictureTime(geometry_, frame_, time);
    shownTime_ = std::move(time);
  }
}

}  // namespace kd
