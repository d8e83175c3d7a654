// Where the screen's picture lies in the window. Free of SDL, so that the
// arithmetic can be tested on its own.
//
// Sharp scaling (the default): every screen pixel is a block of whole
// window pixels, the largest whole multiple k of 640x480 that fits the
// window, centred with black borders. The text screen is as wide (k) and
// its 400 lines as tall as whole multiples allow within the same 4:3
// height (k lines each, 6 from k = 5 on, ...). A window smaller than
// 640x480 falls back to filling.
// Fill scaling: the picture fills the largest 4:3 area of the window, the
// text screen's 400 lines stretched to it as a VGA monitor shows them, the
// pixels unevenly wide where the size is no whole multiple.
#pragma once

#include "platform/sdl/input_mapping.h"

namespace kd::window {

enum class Scaling { Sharp, Fill };

struct Placement {
  int X = 0, Y = 0, Width = 0, Height = 0;  // in the window's pixels
  int ScaleX = 0, ScaleY = 0;               // whole multiples; 0 when the picture is stretched
  friend bool operator==(const Placement&, const Placement&) = default;
};

constexpr int PictureWidth = 640, PictureHeight = 480;

// The place of a screen of `lines` lines (400 text, 480 graphics).
constexpr Placement PlacePicture(Scaling scaling, int windowWidth, int windowHeight, int lines) {
  Placement p;
  const int wholeWidth = windowWidth / PictureWidth, wholeHeight = windowHeight / PictureHeight;
  const int k = wholeWidth < wholeHeight ? wholeWidth : wholeHeight;
  if (scaling == Scaling::Sharp && k >= 1) {
    p.ScaleX = k;
    p.ScaleY = k * PictureHeight / lines;
    p.Width = PictureWidth * p.ScaleX;
    p.Height = lines * p.ScaleY;
  } else if (windowWidth * 3 <= windowHeight * 4) {
    p.Width = windowWidth;
    p.Height = windowWidth * 3 / 4;
  } else {
    p.Width = windowHeight * 4 / 3;
    p.Height = windowHeight;
  }
  p.X = (windowWidth - p.Width) / 2;
  p.Y = (windowHeight - p.Height) / 2;
  return p;
}

// The text cell under a window point: 80 columns across the picture and
// 25 rows down it, whatever the screen's lines; clamped to the screen.
constexpr Cell CellInPicture(const Placement& p, int x, int y) {
  if (p.Width <= 0 || p.Height <= 0) return {};
  const long dx = x - p.X, dy = y - p.Y;
  const long column = dx < 0 ? 0 : dx * 80 / p.Width, row = dy < 0 ? 0 : dy * 25 / p.Height;
  return {static_cast<int>(column > 79 ? 79 : column), static_cast<int>(row > 24 ? 24 : row)};
}

}  // namespace kd::window
