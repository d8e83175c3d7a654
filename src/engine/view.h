// The view: turning, zooming, shifting and centring the scene, and the
// projection of a point to a pixel of the simulation screen.
#pragma once

#include <cmath>
#include <cstdint>

#include "raster/frame.h"

namespace kd {

struct AxisEnd {
  float X, Y, Z;
};

struct ViewState {
  float Zoom = 1.0f;
  bool Perspective = false;
  int16_t RotationStep = 5;
  AxisEnd AxisEnds[6];  // +X, -X, +Y, -Y, +Z, -Z
};

constexpr int16_t OffScreenColumn = 640, OffScreenRow = 480;  // OffScreenPlace

// Whether a pixel lies under the axes' drawing in the top-left corner: the
// disc of radius_px (52 on the run screen) that touches both edges.
constexpr bool UnderAxesCircle(int column, int row, int radius_px = 52) {
  return column <= 2 * radius_px && row <= 2 * radius_px &&
         (column - radius_px) * (column - radius_px) + (row - radius_px) * (row - radius_px) <= radius_px * radius_px;
}

enum Axis { AxisX, AxisY, AxisZ };
enum ShiftDirection { ShiftLeft, ShiftRight, ShiftUp, ShiftDown };

struct Simulation;
enum class Plane : uint8_t;  // parameters.h

void ResetAxisEnds(ViewState& view);
void RotatePair(float theta, float& p, float& q);
// Turns the particles, the cores and the axes; after the last step the
// velocities are left alone.
void TurnScene(Simulation& sim, Axis axis, int16_t degrees);
void ApplyShownPlane(Simulation& sim, Plane shownPlane);
// The zoom keys: 4% in or out, within 0.002..100 (the caller shows the scale).
void ZoomIn(ViewState& view);
void ZoomOut(ViewState& view);
// Moves the scene on the screen and plots every particle at its new place.
void ShiftView(Simulation& sim, ShiftDirection direction, const raster::IndexedFrame& frame);
// Moves the midpoint of the two cores to the middle of the screen.
void CentreView(Simulation& sim, const raster::IndexedFrame& frame);
void ProjectPoint(const ViewState& view, float x, float y, float z, int16_t& column, int16_t& row);

// The projection with its per-view quantities worked out once, for loops
// over many particles; ProjectPoint is the same for one point.
struct Projection {
  double Zoom;
  double LimitX, LimitY;  // 53.4 / Zoom and 38 / Zoom
  bool Perspective;
};
Projection CurrentProjection(const ViewState& view);

inline void Project(const Projection& view, float x, float y, float z, int16_t& column, int16_t& row) {
  constexpr double Observer = 133.5, PixelsPerUnit = 6.0;
  float sx = x, sy = y;
  if (view.Perspective) {
    if (z >= Observer) {
      // At or behind the observer: beyond both limits below.
      sx = static_cast<float>(54.0 / view.Zoom);
      sy = static_cast<float>(39.0 / view.Zoom);
    } else {
      sx = static_cast<float>(x * Observer / (Observer - z));
      sy = static_cast<float>(y * Observer / (Observer - z));
    }
  }
  // A point is drawn only where |v| <= limit holds, which NaN never does, so
  // NaN and infinities land off the screen. The pixel offsets are tested
  // too: a zoom of 0 or infinity (a parameter file may hold one) can make
  // them NaN within the limits. rint rounds halves to even like nearbyint
  // but is inlined.
  const double dx = PixelsPerUnit * view.Zoom * sx, dy = PixelsPerUnit * view.Zoom * sy;
  column = std::fabs(sx) <= view.LimitX && std::fabs(dx) <= 320.5 ? static_cast<int16_t>(320 + std::rint(dx))
                                                                  : OffScreenColumn;
  row =
      std::fabs(sy) <= view.LimitY && std::fabs(dy) <= 240.5 ? static_cast<int16_t>(240 - std::rint(dy)) : OffScreenRow;
  // Under the axes drawing in the top-left corner.
  if (UnderAxesCircle(column, row)) {
    column = OffScreenColumn;
    row = OffScreenRow;
  }
}

}  // namespace kd
