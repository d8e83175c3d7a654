// The drawing operations of the graphics screen over any indexed frame: lines,
// bars, circles and ellipses, and text in the 8x8 bitmap font or the stroked
// Triplex font. Each returns how many pixels it wrote inside the frame, so
// that a screen can tell whether anything it shows changed.
#pragma once

#include <cstdint>
#include <string_view>

#include "raster/frame.h"

namespace kd::raster {

int DrawLine(const IndexedFrame& frame, int x1, int y1, int x2, int y2, uint8_t colour);
// Both corners included.
int FillBar(const IndexedFrame& frame, int x1, int y1, int x2, int y2, uint8_t colour);
int DrawEllipseOutline(const IndexedFrame& frame, int x, int y, int xRadius, int yRadius, uint8_t colour);
int FillEllipseArea(const IndexedFrame& frame, int x, int y, int xRadius, int yRadius, uint8_t colour);

// Text with its top-left corner at (x, y), no background box; size 1..10.
int DrawBitmapText(const IndexedFrame& frame, int x, int y, std::string_view text, uint8_t colour, int size);
int DrawTriplexText(const IndexedFrame& frame, int x, int y, std::string_view text, uint8_t colour, int size);
int BitmapTextWidth(std::string_view text, int size);
int TriplexTextWidth(std::string_view text, int size);

}  // namespace kd::raster
