#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "raster/fonts/fonts.h"
#include "platform/pixels.h"
#include "platform/vga.h"

namespace kd {

namespace {

using vga::Display;

constexpr int GraphicsNotDetected = -2;

struct DrawingState {
  uint8_t Colour = 15, Background = 0;
  int Pattern = SolidFill;
  uint8_t FillColour = 15;
  int Font = DefaultFont, Size = 1;
};
DrawingState state;
bool open = false;

// The display is asked once; later openings reuse its answer.
bool displayChecked = false, displayAvailable = false;
std::string displayReason;

uint8_t BarColour() { return state.Pattern == EmptyFill ? state.Background : state.FillColour; }

void HorizontalRun(int x1, int x2, int y, uint8_t colour) {
  if (y < 0 || y >= ScreenHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, ScreenWidth - 1);
  for (int x = x1; x <= x2; ++x) PlotPixel(x, y, colour);
}

// Half widths of an ellipse's rows, from its middle row outwards.
std::vector<int> EllipseHalfWidths(int xRadius, int yRadius) {
  std::vector<int> half(static_cast<size_t>(yRadius) + 1);
  for (int dy = 0; dy <= yRadius; ++dy) {
    const double t = yRadius == 0 ? 0.0 : static_cast<double>(dy) / yRadius;
    half[dy] = static_cast<int>(std::floor(xRadius * std::sqrt(std::max(0.0, 1.0 - t * t)) + 0.5));
  }
  return half;
}

// Fills the ellipse's rows (fill) or draws its outline: the pixels of the
// filled shape that touch a pixel outside it, so the outline is closed.
void DrawEllipse(int cx, int cy, int xRadius, int yRadius, bool fill, uint8_t colour) {
  xRadius = std::abs(xRadius);
  yRadius = std::abs(yRadius);
  const std::vector<int> half = EllipseHalfWidths(xRadius, yRadius);
  auto widthAt = [&](int dy) { return std::abs(dy) > yRadius ? -1 : half[std::abs(dy)]; };
  for (int dy = -yRadius; dy <= yRadius; ++dy) {
    const int w = widthAt(dy);
    if (fill) {
      HorizontalRun(cx - w, cx + w, cy + dy, colour);
      continue;
    }
    // Beyond the narrower neighbour row every pixel of this row is on the edge.
    const int inner = std::min(widthAt(dy - 1), widthAt(dy + 1));
    const int from = std::max(inner + 1, 0);
    for (int dx = from; dx <= w; ++dx) {
      PlotPixel(cx + dx, cy + dy, colour);
      PlotPixel(cx - dx, cy + dy, colour);
    }
    if (from > w) {  // a row no wider than its neighbours still has its two ends
      PlotPixel(cx + w, cy + dy, colour);
      PlotPixel(cx - w, cy + dy, colour);
    }
  }
}

void OutBitmapText(int x, int y, std::string_view text) {
  const int size = std::max(state.Size, 1);
  for (unsigned char ch : text) {
    const uint8_t* glyph = fonts::Vga8x8[ch];
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        if ((glyph[row] & (0x80 >> column)) == 0) continue;
        for (int sy = 0; sy < size; ++sy)
          for (int sx = 0; sx < size; ++sx) PlotPixel(x + column * size + sx, y + row * size + sy, state.Colour);
      }
    x += 8 * size;
  }
}

// The Triplex font is drawn at size / 4 of its design units, so the size 4
// of the title is the design itself.
int TriplexScaled(int units) {
  const long scaled = static_cast<long>(units) * std::max(state.Size, 1);
  return static_cast<int>(std::lround(static_cast<double>(scaled) / 4.0));
}

const fonts::TriplexGlyph* TriplexGlyphOf(unsigned char ch) {
  if (ch < fonts::TriplexFirstChar || ch > fonts::TriplexLastChar) return nullptr;
  return &fonts::TriplexGlyphs[ch - fonts::TriplexFirstChar];
}

void OutTriplexText(int x, int y, std::string_view text) {
  for (unsigned char ch : text) {
    const fonts::TriplexGlyph* glyph = TriplexGlyphOf(ch);
    if (glyph == nullptr) continue;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < glyph->Count; ++i) {
      const fonts::TriplexPoint& point = fonts::TriplexPoints[glyph->First + i];
      const int px = x + TriplexScaled(point.X - glyph->Left);
      const int py = y + TriplexScaled(point.Y - fonts::TriplexCapTop);
      if (!point.Start) Line(lastX, lastY, px, py);
      lastX = px;
      lastY = py;
    }
    x += TriplexScaled(glyph->Right - glyph->Left);
  }
}

}  // namespace

bool RegisterVgaDriver() { return true; }
bool RegisterTriplexFont() { return true; }

void DetectGraph(int& driver, int& mode) {
  driver = 9;  // VGA
  mode = 2;    // 640x480, 16 colours
}

int InitGraph(int, int, std::string_view) {
  if (!displayChecked) {
    displayChecked = true;
    displayAvailable = CurrentBackend().OpenDisplay(displayReason);
  }
  if (!displayAvailable) return GraphicsNotDetected;
  std::fill(std::begin(Display.Pixels), std::end(Display.Pixels), uint8_t{0});
  vga::SetGraphicsPalette(vga::StandardPalette);  // also recolours the cleared pixels
  state = DrawingState{};
  open = true;
  Display.GraphicsShown = true;
  ++Display.Changes;
  return 0;
}

std::string GraphErrorMsg(int result) {
  if (result == 0) return "No error";
  if (result != GraphicsNotDetected) return "Graphics error (" + std::to_string(result) + ")";
  std::string text = "Graphics hardware not detected";
  if (!displayReason.empty()) {
    std::string reason = displayReason;
    std::replace(reason.begin(), reason.end(), '\n', ' ');  // the message is one line
    std::replace(reason.begin(), reason.end(), '\r', ' ');
    text += " (" + reason + ")";
  }
  return text;
}

void CloseGraph() {
  if (!open) return;
  open = false;
  Display.GraphicsShown = false;
  ++Display.Changes;
}

bool GraphicsOpen() { return open; }

void SetColor(uint8_t colour) { state.Colour = colour & 15; }
uint8_t GetColor() { return state.Colour; }
void SetBkColor(uint8_t colour) { state.Background = colour & 15; }

void SetFillStyle(int pattern, uint8_t colour) {
  state.Pattern = pattern;
  state.FillColour = colour & 15;
}

void PutPixel(int x, int y, uint8_t colour) { PlotPixel(x, y, colour); }

uint8_t GetPixel(int x, int y) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
  return Display.Pixels[y * ScreenWidth + x];
}

void Line(int x1, int y1, int x2, int y2) {
  const int64_t dx = std::abs(int64_t{x2} - x1), dy = -std::abs(int64_t{y2} - y1);
  const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  int64_t error = dx + dy;
  int x = x1, y = y1;
  for (;;) {
    PlotPixel(x, y, state.Colour);
    if (x == x2 && y == y2) break;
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
}

void Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const uint8_t colour = BarColour();
  for (int y = std::max(y1, 0); y <= std::min(y2, ScreenHeight - 1); ++y) HorizontalRun(x1, x2, y, colour);
}

void Circle(int x, int y, int radius) { DrawEllipse(x, y, radius, radius, false, state.Colour); }

void FillEllipse(int x, int y, int xRadius, int yRadius) {
  DrawEllipse(x, y, xRadius, yRadius, true, BarColour());
  DrawEllipse(x, y, xRadius, yRadius, false, state.Colour);
}

void SetTextStyle(int font, int, int size) {
  // Only horizontal text is ever drawn, so the direction is not kept.
  state.Font = font == TriplexFont ? TriplexFont : DefaultFont;
  state.Size = std::clamp(size, 1, 10);
}

void OutTextXY(int x, int y, std::string_view text) {
  if (state.Font == TriplexFont)
    OutTriplexText(x, y, text);
  else
    OutBitmapText(x, y, text);
}

int TextWidth(std::string_view text) {
  if (state.Font != TriplexFont) return static_cast<int>(text.size()) * 8 * state.Size;
  int width = 0;
  for (unsigned char ch : text)
    if (const fonts::TriplexGlyph* glyph = TriplexGlyphOf(ch)) width += TriplexScaled(glyph->Right - glyph->Left);
  return width;
}

const uint8_t* GraphicsPixels() { return Display.Pixels; }

}  // namespace kd
