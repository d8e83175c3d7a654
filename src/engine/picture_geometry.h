// Where a run's picture of any size puts a particle, and its texts, axes
// and scale bar. At 640x480 this is the menus' run screen exactly; a larger
// picture scales the projection by s = min(W / 640, H / 480) about its
// middle, so that it shows at least the region of the run screen, and draws
// the texts and axes at the whole multiple t = max(1, floor(s)) of their size.
#pragma once

#include <cstdint>
#include <string>

#include "engine/simulation.h"
#include "engine/view.h"
#include "raster/frame.h"

namespace kd {

// What the middle of the picture follows (--follow); None is the menus' view.
enum class FollowTarget { None, Galaxy1, Galaxy2, Centre };

struct PictureGeometry {
  int Width = 640, Height = 480;
  double Scale = 1;  // s: pixels of this picture per pixel of the run screen
  int TextSize = 1;  // t
  // The menus' run screen: the projection of view.h, bit for bit.
  bool MenusScreen = true;
  float CentreX = 0, CentreY = 0, CentreZ = 0;  // subtracted before projecting
};

// width_px, height_px 1..16384; follow other than None never gives the menus' screen.
PictureGeometry MakePictureGeometry(int width_px, int height_px, FollowTarget follow);
// The followed point of the simulation now (kpc): a core, or the pair's
// centre of mass; 0 for None.
void FollowedPoint(const Simulation& sim, FollowTarget follow, float& x, float& y, float& z);

// A particle's pixel; off the picture as (Width, Height). The menus' screen
// uses Project; otherwise the same rules scaled: inside the picture, outside
// the top and bottom text bands and the axes' circle.
inline void ProjectOnPicture(const PictureGeometry& g, const Projection& view, float x, float y, float z,
                             int16_t& column, int16_t& row);

// The run screen's fixed drawing (texts, scale, bar, axes) and the elapsed
// time, for the picture's size; at 640x480 the run screen's own functions.
void DrawPictureScreen(const PictureGeometry& g, const raster::IndexedFrame& frame, const ViewState& view);
void ShowPictureTime(const PictureGeometry& g, const raster::IndexedFrame& frame, const std::string& text);

inline void ProjectOnPicture(const PictureGeometry& g, const Projection& view, float x, float y, float z,
                             int16_t& column, int16_t& row) {
  if (g.MenusScreen) {
    Project(view, x, y, z, column, row);
    return;
  }
  constexpr double Observer = 133.5, PixelsPerUnit = 6.0;
  float sx = x - g.CentreX, sy = y - g.CentreY;
  const float sz = z - g.CentreZ;
  if (view.Perspective) {
    if (sz >= Observer) {
      column = static_cast<int16_t>(g.Width), row = static_cast<int16_t>(g.Height);
      return;
    }
    sx = static_cast<float>(sx * Observer / (Observer - sz));
    sy = static_cast<float>(sy * Observer / (Observer - sz));
  }
  const double f = PixelsPerUnit * view.Zoom * g.Scale;
  const double dx = f * sx, dy = f * sy;
  const double halfWidth = g.Width / 2, halfHeight = g.Height / 2;
  const int band = 12 * g.TextSize;
  // NaN fails every comparison and lands off the picture.
  if (!(std::fabs(dx) < halfWidth && std::fabs(dy) < halfHeight)) {
    column = static_cast<int16_t>(g.Width), row = static_cast<int16_t>(g.Height);
    return;
  }
  const int c = static_cast<int>(halfWidth + std::rint(dx)), r = static_cast<int>(halfHeight - std::rint(dy));
  if (c < 0 || c >= g.Width || r < band || r >= g.Height - band || UnderAxesCircle(c, r, 52 * g.TextSize)) {
    column = static_cast<int16_t>(g.Width), row = static_cast<int16_t>(g.Height);
    return;
  }
  column = static_cast<int16_t>(c), row = static_cast<int16_t>(r);
}

}  // namespace kd
