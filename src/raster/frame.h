// An indexed frame: colour numbers 0..15, one byte a pixel, row 0 first. The
// program's graphics screen is one (640x480); pictures of other sizes are
// others. Writes outside the frame are ignored; every write inside it marks
// its row when the frame keeps such marks.
#pragma once

#include <cstdint>

namespace kd::raster {

struct IndexedFrame {
  uint8_t* Pixels = nullptr;  // Width x Height bytes
  int Width = 0;
  int Height = 0;
  // Where writes landed, for a display that converts only what changed: a
  // byte for each block of 32 pixels of Pixels, in order, 0 or 1, set to 1
  // by a write into it (a plain store: no test, no read) or, where most
  // writes repeat a pixel's colour, by a write that changed it; null where
  // nobody asks.
  uint8_t* TouchedBlocks = nullptr;
};

constexpr int TouchedBlockShift = 5;  // 32 pixels a block

constexpr int TouchedBlockCount(int width, int height) { return (width * height + 31) >> TouchedBlockShift; }

// Marks pixels x1..x2 of row y, all inside the frame.
inline void MarkTouched(const IndexedFrame& frame, int x1, int x2, int y) {
  if (frame.TouchedBlocks == nullptr) return;
  const int row = y * frame.Width;
  for (int b = (row + x1) >> TouchedBlockShift; b <= (row + x2) >> TouchedBlockShift; ++b) frame.TouchedBlocks[b] = 1;
}

// False when (x, y) lies outside the frame; only the low four bits of the
// colour are kept, as on a 16-colour screen.
inline bool PutPixel(const IndexedFrame& frame, int x, int y, uint8_t colour) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(frame.Width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(frame.Height))
    return false;
  frame.Pixels[y * frame.Width + x] = colour & 15;
  MarkTouched(frame, x, x, y);
  return true;
}

inline uint8_t GetPixel(const IndexedFrame& frame, int x, int y) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(frame.Width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(frame.Height))
    return 0;
  return frame.Pixels[y * frame.Width + x];
}

}  // namespace kd::raster
