// The pixel write that every drawing operation ends in, inline so that the
// run's plotting loop pays no call for it.
#pragma once

#include <cstdint>

#include "platform/vga.h"
#include "raster/frame.h"

namespace kd {

// Writes the pixel without counting the change: for loops that count once
// for many pixels (a counter in memory costs as much as the write itself).
// False when the place lies off the screen.
inline bool PlotPixelUncounted(int x, int y, uint8_t colour) {
  if (static_cast<unsigned>(x) >= 640u || static_cast<unsigned>(y) >= 480u) return false;
  vga::Display.Pixels[y * 640 + x] = colour & 15;
  vga::Display.TouchedBlocks[(y * 640 + x) >> raster::TouchedBlockShift] = 1;
  return true;
}

inline void PlotPixel(int x, int y, uint8_t colour) {
  if (PlotPixelUncounted(x, y, colour)) ++vga::Display.Changes;
}

}  // namespace kd
