/*
 * Turns and moves the scene by rewriting the stored coordinates themselves, while zooming only
 * changes a factor that the projection applies later. Turning and shifting cover both galaxies'
 * particles and cores; the axis ends are turned with them but never shifted, since they show
 * directions only. Shifting and centring both end in MoveAll, which plots each particle as it
 * moves it, whereas turning and zooming plot nothing.
 */
#include "engine/view.h"

#include <cmath>
#include <numbers>

#include "engine/run_screen.h"
#include "engine/simulation.h"

namespace kd {

void ResetAxisEnds(ViewState& view) {
  constexpr float L = 30.0f;
  view.AxisEnds[0] = {L, 0, 0}, view.AxisEnds[1] = {-L, 0, 0};
  view.AxisEnds[2] = {0, L, 0}, view.AxisEnds[3] = {0, -L, 0};
  view.AxisEnds[4] = {0, 0, L}, view.AxisEnds[5] = {0, 0, -L};
}

// Works in polar form. atan only gives angles from -90 to 90 degrees, so a negative p is expressed
// by a negative radius: p = -3, q = 4 gives a = -0.927 and r = -5, and theta 0 returns the same
// pair. For p = 0 the angle is set by hand to avoid the division; with q = 0 too, the radius 0
// makes the result 0.
void RotatePair(float theta, float& p, float& q) {
  const double pp = p, qq = q;
  const double a = pp != 0 ? std::atan(qq / pp) : (qq > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
  double r = std::sqrt(pp * pp + qq * qq);
  if (pp < 0) r = -r;
  q = static_cast<float>(r * std::sin(theta + a));
  p = static_cast<float>(r * std::cos(theta + a));
}

namespace {

// About X the pair (y, z) is turned, about Y (z, x), about Z (x, y).
void TurnVector(Axis axis, float theta, float& x, float& y, float& z) {
  switch (axis) {
    case AxisX: RotatePair(theta, y, z); break;
    case AxisY: RotatePair(theta, z, x); break;
    case AxisZ: RotatePair(theta, x, y); break;
  }
}

void TurnArrays(Axis axis, float theta, float* x, float* y, float* z, int count) {
  for (int i = 0; i < count; ++i) TurnVector(axis, theta, x[i], y[i], z[i]);
}

// Particles of Galaxy 2, then of Galaxy 1, as the step takes them.
template <typename Visit>
void ForEachParticle(const Simulation& sim, Visit visit) {
  for (int g : {2, 1})
    for (int k = 1; k <= sim.Run.Galaxy[g].ParticleCount; ++k) visit(g, k);
}

// The sums are formed in double and rounded once on storing. Each particle is plotted only after
// all three of its coordinates are new.
void MoveAll(Simulation& sim, const raster::IndexedFrame& frame, double dx, double dy, double dz) {
  for (int g : {2, 1}) {
    GalaxyState& core = sim.Run.Galaxy[g];
    core.PositionX = static_cast<float>(core.PositionX + dx);
    core.PositionY = static_cast<float>(core.PositionY + dy);
    core.PositionZ = static_cast<float>(core.PositionZ + dz);
  }
  ForEachParticle(sim, [&](int g, int k) {
    const ParticleSet& p = sim.Particles[g];
    p.X[k - 1] = static_cast<float>(p.X[k - 1] + dx);
    p.Y[k - 1] = static_cast<float>(p.Y[k - 1] + dy);
    p.Z[k - 1] = static_cast<float>(p.Z[k - 1] + dz);
    PlotParticle(sim, frame, g, k);
  });
}

}  // namespace

void TurnScene(Simulation& sim, Axis axis, int16_t degrees) {
  const float theta = static_cast<float>(degrees * 0.017453292519943295);
  for (int g : {2, 1}) {
    const ParticleSet& p = sim.Particles[g];
    const int count = sim.Run.Galaxy[g].ParticleCount;
    TurnArrays(axis, theta, p.X, p.Y, p.Z, count);
    // After the last step the velocities no longer matter to the picture.
    if (!sim.Run.RunCompleted) TurnArrays(axis, theta, p.VX, p.VY, p.VZ, count);
  }
  for (int g : {2, 1}) {
    GalaxyState& c = sim.Run.Galaxy[g];
    // Acceleration and velocity turn by the same angle as the position, so that a run continues
    // unchanged in the turned frame.
    TurnVector(axis, theta, c.AccelerationX, c.AccelerationY, c.AccelerationZ);
    TurnVector(axis, theta, c.VelocityX, c.VelocityY, c.VelocityZ);
    TurnVector(axis, theta, c.PositionX, c.PositionY, c.PositionZ);
  }
  for (AxisEnd& e : sim.View.AxisEnds) TurnVector(axis, theta, e.X, e.Y, e.Z);
}

// Two quarter turns permute the axes without mirroring the scene, and their order matters. For YZ
// the first makes (x, y, z) into (x, z, -y), the second into (y, z, x): y points right, z up. ZX
// ends as (z, x, y). Another plane leaves the scene as it is.
void ApplyShownPlane(Simulation& sim, Plane shownPlane) {
  if (shownPlane == Plane::YZ) {
    TurnScene(sim, AxisX, -90);
    TurnScene(sim, AxisY, -90);
  } else if (shownPlane == Plane::ZX) {
    TurnScene(sim, AxisY, 90);
    TurnScene(sim, AxisX, 90);
  }
}

Projection CurrentProjection(const ViewState& view) {
  const double zoom = view.Zoom;
  return Projection{zoom, 53.4 / zoom, 38.0 / zoom, view.Perspective};
}

void ProjectPoint(const ViewState& view, float x, float y, float z, int16_t& column, int16_t& row) {
  Project(CurrentProjection(view), x, y, z, column, row);
}

void ZoomIn(ViewState& view) {
  // In and out are not exact inverses: 1 goes to 1.04 and back to 0.9984.
  view.Zoom = static_cast<float>(view.Zoom * 1.04);
  if (view.Zoom > 100) view.Zoom = 100;
}

void ZoomOut(ViewState& view) {
  view.Zoom = static_cast<float>(view.Zoom * 0.96);
  if (view.Zoom < 0.002) view.Zoom = 0.002f;
}

void ShiftView(Simulation& sim, ShiftDirection direction, const raster::IndexedFrame& frame) {
  // The horizontal amount uses the vertical half-extent and the vertical the
  // horizontal one, as the keys have always moved the picture.
  const double horizontal = 0.04 * 38 / sim.View.Zoom, vertical = 0.04 * 53.4 / sim.View.Zoom;
  // The direction is that of the view, so the scene goes the other way: ShiftLeft adds to x.
  // Dividing by the zoom keeps the step constant on the screen without perspective, about 9 pixels
  // sideways and 13 up or down.
  switch (direction) {
    case ShiftLeft: MoveAll(sim, frame, horizontal, 0, 0); break;
    case ShiftRight: MoveAll(sim, frame, -horizontal, 0, 0); break;
    case ShiftUp: MoveAll(sim, frame, 0, -vertical, 0); break;
    case ShiftDown: MoveAll(sim, frame, 0, vertical, 0); break;
  }
}

void CentreView(Simulation& sim, const raster::IndexedFrame& frame) {
  const GalaxyState& a = sim.Run.Galaxy[1];
  const GalaxyState& b = sim.Run.Galaxy[2];
  // The offsets are worked out before MoveAll changes the cores that a and b refer to. Cores at x
  // = 10 and -4 have their midpoint at 3 and end at 7 and -7.
  MoveAll(sim, frame, -(double{a.PositionX} + b.PositionX) / 2, -(double{a.PositionY} + b.PositionY) / 2,
          -(double{a.PositionZ} + b.PositionZ) / 2);
}

}  // namespace kd
