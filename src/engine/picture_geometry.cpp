/*
 * Computes the scale of a run's picture and draws what surrounds the particles: caption, scale
 * bar, axes and elapsed time. MakePictureGeometry comes first, as the drawing functions take their
 * size and text multiple from its result. It leaves the centre at 0; FollowedPoint only returns a
 * point, which the caller has to put there. At 640x480 both public drawing functions hand over to
 * the run screen's own.
 */
#include "engine/picture_geometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/run_screen.h"
#include "raster/draw.h"
#include "raster/palette.h"

namespace kd {

namespace {

using raster::Black, raster::LightGrey, raster::Green;

// The run screen's layout, scaled by t: the top texts stay about the middle,
// the bar and the scale at the bottom left, the axes at the top left.
struct Layout {
  const PictureGeometry& G;
  int X(int menusX) const { return G.Width / 2 + (menusX - 320) * G.TextSize; }  // top texts
  int Top(int menusY) const { return menusY * G.TextSize; }
  int Left(int menusX) const { return menusX * G.TextSize; }
  // Keeps the distance to the lower edge: 473 lies 7 rows above 480, so at height 1080 and t = 2
  // it becomes 1080 - 14 = 1066.
  int Bottom(int menusY) const { return G.Height - (480 - menusY) * G.TextSize; }
};

void DrawScaledAxes(const PictureGeometry& g, const raster::IndexedFrame& frame, const ViewState& view) {
  const int t = g.TextSize;
  // Clears the old axes and labels before the new ones are drawn; ProjectOnPicture keeps particles
  // out of a slightly larger circle, 52 t.
  raster::FillEllipseArea(frame, 51 * t, 51 * t, 51 * t, 51 * t, Black);
  constexpr std::string_view Labels = "XYZ";
  for (int a = 0; a < 3; ++a) {
    int ends[2][2];
    for (int e = 0; e < 2; ++e) {
      const AxisEnd& end = view.AxisEnds[2 * a + e];
      // Perspective for an eye at Z = 42, which no end may reach: X = 10 at Z = 21 doubles to 20,
      // giving column (47 + 20) * 2 = 134 at t = 2.
      const double scale = 42.0 / (42.0 - end.Z);
      ends[e][0] = static_cast<int>(std::nearbyint((47 + end.X * scale) * t));
      ends[e][1] = static_cast<int>(std::nearbyint((47 - end.Y * scale) * t));
    }
    raster::DrawLine(frame, ends[0][0], ends[0][1], ends[1][0], ends[1][1], LightGrey);
    raster::DrawBitmapText(frame, ends[0][0] + 2 * t, ends[0][1] + 2 * t, Labels.substr(a, 1), Green, t);
  }
}

}  // namespace

PictureGeometry MakePictureGeometry(int width_px, int height_px, FollowTarget follow) {
  PictureGeometry g;
  // The upper limit keeps columns and rows, and the off-picture mark (Width, Height), within
  // int16_t.
  g.Width = std::clamp(width_px, 1, 16384);
  g.Height = std::clamp(height_px, 1, 16384);
  g.Scale = std::min(g.Width / 640.0, g.Height / 480.0);
  g.TextSize = std::clamp(static_cast<int>(std::floor(g.Scale)), 1, 10);
  // A followed 640x480 picture needs the general projection, because Project is not given the
  // centre to subtract.
  g.MenusScreen = g.Width == 640 && g.Height == 480 && follow == FollowTarget::None;
  return g;
}

void FollowedPoint(const Simulation& sim, FollowTarget follow, float& x, float& y, float& z) {
  const GalaxyState& a = sim.Run.Galaxy[1];
  const GalaxyState& b = sim.Run.Galaxy[2];
  switch (follow) {
    case FollowTarget::None: x = y = z = 0; return;
    case FollowTarget::Galaxy1: x = a.PositionX, y = a.PositionY, z = a.PositionZ; return;
    case FollowTarget::Galaxy2: x = b.PositionX, y = b.PositionY, z = b.PositionZ; return;
    case FollowTarget::Centre: break;
  }
  const double ma = a.Mass, mb = b.Mass, total = ma + mb;
  // Masses of 0 (possible in a file) have no centre of mass: the midpoint then.
  const double wa = total != 0 ? ma / total : 0.5, wb = total != 0 ? mb / total : 0.5;
  // Masses 3 and 1 at x = 0 and 8 give 0.75 * 0 + 0.25 * 8 = 2.
  x = static_cast<float>(wa * a.PositionX + wb * b.PositionX);
  y = static_cast<float>(wa * a.PositionY + wb * b.PositionY);
  z = static_cast<float>(wa * a.PositionZ + wb * b.PositionZ);
}

void DrawPictureScreen(const PictureGeometry& g, const raster::IndexedFrame& frame, const ViewState& view) {
  if (g.Width == 640 && g.Height == 480) {
    DrawRunScreen(frame, view);
    return;
  }
  const Layout at{g};
  const int t = g.TextSize;
  raster::DrawBitmapText(frame, at.X(320), at.Top(1), "million years", LightGrey, t);
  // The bar stands for 10 / zoom kpc: 60 pixels of the run screen, 60 s here.
  const int barLength = static_cast<int>(std::lround(60 * g.Scale));
  // The bar's length follows Scale as the particles do, not t: at 1920x1080 the scale is 2.25, so
  // it runs from 60 to 60 + 135 = 195.
  const int x0 = at.Left(30), x1 = x0 + barLength, y = at.Bottom(473);
  raster::DrawLine(frame, x0, y - 3 * t, x0, y + 3 * t, LightGrey);
  raster::DrawLine(frame, x0, y, x1, y, LightGrey);
  raster::DrawLine(frame, x1, y - 3 * t, x1, y + 3 * t, LightGrey);
  int column;
  const std::string scale = ScaleValueText(view.Zoom, column);
  const int textX = x1 + 10 * t + (column - 100) * t;
  raster::DrawBitmapText(frame, textX, at.Bottom(470), scale, LightGrey, t);
  // Taking the column shift out again keeps the unit at x1 + 66 t however the number is placed.
  raster::DrawBitmapText(frame, textX + 56 * t - (column - 100) * t, at.Bottom(470), "kpc", LightGrey, t);
  DrawScaledAxes(g, frame, view);
}

void ShowPictureTime(const PictureGeometry& g, const raster::IndexedFrame& frame, const std::string& text) {
  if (g.Width == 640 && g.Height == 480) {
    ShowElapsedTime(frame, text);
    return;
  }
  const Layout at{g};
  // Erases the previous time first, stopping short of the caption that starts at X(320).
  raster::FillBar(frame, at.X(275), at.Top(1), at.X(316) - 1, at.Top(8) - 1, Black);
  raster::DrawBitmapText(frame, at.X(275), at.Top(1), text, LightGrey, g.TextSize);
}

}  // namespace kd
