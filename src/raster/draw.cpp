/*
 * Rasterises lines, bars, ellipses and text into the caller's frame and keeps no state between
 * calls. Bars and filled ellipses become horizontal runs clipped row by row; lines, outlines and
 * bitmap glyphs go through PutPixel, which clips each pixel; Triplex text becomes DrawLine
 * strokes. Both routes keep four colour bits and mark touched blocks. The counts are of writes, so
 * a pixel hit twice, as where two strokes join, counts twice.
 */
#include "raster/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "raster/fonts/fonts.h"

namespace kd::raster {

namespace {

// Both ends are included and must come in order: a reversed run draws nothing.
int HorizontalRun(const IndexedFrame& frame, int x1, int x2, int y, uint8_t colour) {
  if (y < 0 || y >= frame.Height) return 0;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, frame.Width - 1);
  if (x1 > x2) return 0;
  std::fill(frame.Pixels + y * frame.Width + x1, frame.Pixels + y * frame.Width + x2 + 1,
            static_cast<uint8_t>(colour & 15));
  // MarkTouched does no clipping, so it needs the ends as already cut to the frame.
  MarkTouched(frame, x1, x2, y);
  return x2 - x1 + 1;
}

// Half widths of an ellipse's rows, from its middle row outwards.
std::vector<int> EllipseHalfWidths(int xRadius, int yRadius) {
  // Index 0 is the middle row; yRadius must not be negative here.
  std::vector<int> half(static_cast<size_t>(yRadius) + 1);
  for (int dy = 0; dy <= yRadius; ++dy) {
    // A zero yRadius would divide 0 by 0; t = 0 gives one row of full width instead.
    const double t = yRadius == 0 ? 0.0 : static_cast<double>(dy) / yRadius;
    // Radii 4 and 2 give half widths 4, 3, 0: the middle one is 4 x 0.866 + 0.5 = 3.96, floored.
    half[dy] = static_cast<int>(std::floor(xRadius * std::sqrt(std::max(0.0, 1.0 - t * t)) + 0.5));
  }
  return half;
}

// Fills the ellipse's rows (fill) or draws its outline: the pixels of the
// filled shape that touch a pixel outside it, so the outline is closed.
int DrawEllipse(const IndexedFrame& frame, int cx, int cy, int xRadius, int yRadius, bool fill, uint8_t colour) {
  xRadius = std::abs(xRadius);
  yRadius = std::abs(yRadius);
  const std::vector<int> half = EllipseHalfWidths(xRadius, yRadius);
  // The -1 beyond the top and bottom rows makes those rows draw from dx 0, which closes the
  // outline there.
  auto widthAt = [&](int dy) { return std::abs(dy) > yRadius ? -1 : half[std::abs(dy)]; };
  int drawn = 0;
  for (int dy = -yRadius; dy <= yRadius; ++dy) {
    const int w = widthAt(dy);
    if (fill) {
      drawn += HorizontalRun(frame, cx - w, cx + w, cy + dy, colour);
      continue;
    }
    // Beyond the narrower neighbour row every pixel of this row is on the edge.
    const int inner = std::min(widthAt(dy - 1), widthAt(dy + 1));
    // With half widths 4, 3, 0, the row at dy 1 has inner 0 and draws dx 1..3 on both sides; the
    // middle row draws only dx 4.
    const int from = std::max(inner + 1, 0);
    for (int dx = from; dx <= w; ++dx) {
      drawn += PutPixel(frame, cx + dx, cy + dy, colour);
      drawn += PutPixel(frame, cx - dx, cy + dy, colour);
    }
    if (from > w) {  // a row no wider than its neighbours still has its two ends
      drawn += PutPixel(frame, cx + w, cy + dy, colour);
      drawn += PutPixel(frame, cx - w, cy + dy, colour);
    }
  }
  return drawn;
}

// The Triplex font is drawn at size / 4 of its design units, so the size 4
// of the title is the design itself.
int TriplexScaled(int units, int size) {
  const long scaled = static_cast<long>(units) * std::max(size, 1);
  // Halves round away from zero: 5 units at size 2 are 2.5 and become 3.
  return static_cast<int>(std::lround(static_cast<double>(scaled) / 4.0));
}

const fonts::TriplexGlyph* TriplexGlyphOf(unsigned char ch) {
  if (ch < fonts::TriplexFirstChar || ch > fonts::TriplexLastChar) return nullptr;
  return &fonts::TriplexGlyphs[ch - fonts::TriplexFirstChar];
}

}  // namespace

// Bresenham's line with both ends included, in 64 bits so that far-apart ends don't overflow the
// differences. From (0, 0) to (3, 1) it writes (0, 0), (1, 0), (2, 1), (3, 1).
int DrawLine(const IndexedFrame& frame, int x1, int y1, int x2, int y2, uint8_t colour) {
  const int64_t dx = std::abs(int64_t{x2} - x1), dy = -std::abs(int64_t{y2} - y1);
  const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  int64_t error = dx + dy;
  int x = x1, y = y1, drawn = 0;
  for (;;) {
    drawn += PutPixel(frame, x, y, colour);
    if (x == x2 && y == y2) break;
    // Taken once, before either step changes error; when both tests pass, the move is diagonal.
    const int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  return drawn;
}

int FillBar(const IndexedFrame& frame, int x1, int y1, int x2, int y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int drawn = 0;
  // Rows are clipped here, columns in HorizontalRun.
  for (int y = std::max(y1, 0); y <= std::min(y2, frame.Height - 1); ++y)
    drawn += HorizontalRun(frame, x1, x2, y, colour);
  return drawn;
}

int DrawEllipseOutline(const IndexedFrame& frame, int x, int y, int xRadius, int yRadius, uint8_t colour) {
  return DrawEllipse(frame, x, y, xRadius, yRadius, false, colour);
}

int FillEllipseArea(const IndexedFrame& frame, int x, int y, int xRadius, int yRadius, uint8_t colour) {
  return DrawEllipse(frame, x, y, xRadius, yRadius, true, colour);
}

int DrawBitmapText(const IndexedFrame& frame, int x, int y, std::string_view text, uint8_t colour, int size) {
  size = std::max(size, 1);
  int drawn = 0;
  for (unsigned char ch : text) {
    const uint8_t* glyph = fonts::Vga8x8[ch];
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        // The top bit is the leftmost column.
        if ((glyph[row] & (0x80 >> column)) == 0) continue;
        for (int sy = 0; sy < size; ++sy)
          for (int sx = 0; sx < size; ++sx)
            drawn += PutPixel(frame, x + column * size + sx, y + row * size + sy, colour);
      }
    x += 8 * size;
  }
  return drawn;
}

int DrawTriplexText(const IndexedFrame& frame, int x, int y, std::string_view text, uint8_t colour, int size) {
  int drawn = 0;
  for (unsigned char ch : text) {
    const fonts::TriplexGlyph* glyph = TriplexGlyphOf(ch);
    // A character without a glyph takes no room, as in TriplexTextWidth.
    if (glyph == nullptr) continue;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < glyph->Count; ++i) {
      const fonts::TriplexPoint& point = fonts::TriplexPoints[glyph->First + i];
      const int px = x + TriplexScaled(point.X - glyph->Left, size);
      const int py = y + TriplexScaled(point.Y - fonts::TriplexCapTop, size);
      // A Start point only moves the pen; a glyph's first point must be one, as lastX and lastY
      // hold no real position yet.
      if (!point.Start) drawn += DrawLine(frame, lastX, lastY, px, py, colour);
      lastX = px;
      lastY = py;
    }
    x += TriplexScaled(glyph->Right - glyph->Left, size);
  }
  return drawn;
}

int BitmapTextWidth(std::string_view text, int size) { return static_cast<int>(text.size()) * 8 * size; }

// Rounds each glyph's advance separately, as DrawTriplexText does, so the width matches where the
// text ends.
int TriplexTextWidth(std::string_view text, int size) {
  int width = 0;
  for (unsigned char ch : text)
    if (const fonts::TriplexGlyph* glyph = TriplexGlyphOf(ch)) width += TriplexScaled(glyph->Right - glyph->Left, size);
  return width;
}

}  // namespace kd::raster
