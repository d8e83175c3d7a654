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
  // word a row, bit b for the pixels 32b..32b+31 (bit 31 for the rest of a
  // wider row); null where nobody asks.
  uint32_t* TouchedBlocks = nullptr;
};

constexpr int TouchedBlockShift = 5;  // 32 pixels a bit

inline uint32_t TouchedBlockBit(int x) {
  const int block = x >> TouchedBlockShift;
  return 1u << (block < 31 ? block : 31);
}

// Marks pixels x1..x2 of row y, all inside the frame.
inline void MarkTouched(const IndexedFrame& frame, int x1, int x2, int y) {
  if (frame.TouchedBlocks == nullptr) return;
  const uint32_t last = TouchedBlockBit(x2);
  frame.TouchedBlocks[y] |= (last | (last - 1)) & ~(TouchedBlockBit(x1) - 1);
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
