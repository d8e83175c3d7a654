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
  // One flag a row, set to 1 where a write lands, for a display that shows
  // only the rows that changed; null where nobody asks.
  uint8_t* TouchedRows = nullptr;
};

inline void MarkRowTouched(const IndexedFrame& frame, int y) {
  if (frame.TouchedRows != nullptr) frame.TouchedRows[y] = 1;
}

// False when (x, y) lies outside the frame; only the low four bits of the
// colour are kept, as on a 16-colour screen.
inline bool PutPixel(const IndexedFrame& frame, int x, int y, uint8_t colour) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(frame.Width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(frame.Height))
    return false;
  frame.Pixels[y * frame.Width + x] = colour & 15;
  MarkRowTouched(frame, y);
  return true;
}

inline uint8_t GetPixel(const IndexedFrame& frame, int x, int y) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(frame.Width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(frame.Height))
    return 0;
  return frame.Pixels[y * frame.Width + x];
}

}  // namespace kd::raster
