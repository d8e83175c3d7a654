/*
 * Holds the drawing settings of the 16-colour screen and passes them, with the shared pixel
 * buffer, to the raster functions that set the pixels. InitGraph asks the backend for a display,
 * then clears the pixels and resets palette and settings. Drawing that reports written pixels
 * raises a change counter, as do opening and closing the screen. Code that draws into the frame
 * directly has to raise it through MarkGraphicsChanged.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/backend.h"
#include "raster/draw.h"
#include "raster/palette.h"
#include "platform/pixels.h"
#include "platform/render.h"
#include "platform/platform_state.h"
#include "platform/vga.h"

namespace kd {

namespace {

using vga::Display;

constexpr int GraphicsNotDetected = -2;

// Both names are references into the shared Platform state, so assigning to drawing resets the
// settings there, not a copy.
GraphicsState& graphics = Platform.Graphics;
DrawingState& drawing = Platform.Graphics.Drawing;

// Patterns other than EmptyFill all fill solidly. With background 1, SetFillStyle(EmptyFill, 4)
// fills in colour 1.
uint8_t BarColour() { return drawing.Pattern == EmptyFill ? drawing.Background : drawing.FillColour; }

// Built anew for each call, so the touched-block map is passed only while TouchedBlocksRead is
// set. The frame points at the display's pixels and owns nothing.
raster::IndexedFrame Screen() {
  return {Display.Pixels, ScreenWidth, ScreenHeight, Display.TouchedBlocksRead ? Display.TouchedBlocks : nullptr};
}

// Every drawing operation that wrote a pixel is a change that the display shows.
void Count(int drawn) {
  if (drawn > 0) ++Display.Changes;
}

}  // namespace

bool RegisterVgaDriver() { return true; }
bool RegisterTriplexFont() { return true; }

void DetectGraph(int& driver, int& mode) {
  driver = 9;  // VGA
  mode = 2;    // 640x480, 16 colours
}

int InitGraph(int, int, std::string_view) {
  // The backend is asked once and its answer kept: after a failure, later calls return the same
  // error without another attempt.
  if (!graphics.DisplayChecked) {
    graphics.DisplayChecked = true;
    graphics.DisplayAvailable = CurrentBackend().OpenDisplay(graphics.DisplayReason);
  }
  if (!graphics.DisplayAvailable) return GraphicsNotDetected;
  std::fill(std::begin(Display.Pixels), std::end(Display.Pixels), uint8_t{0});
  // The fill above bypasses the raster functions, so the blocks have to be marked by hand.
  MarkAllTouched(Display);
  vga::SetGraphicsPalette(raster::VgaPalette);  // also recolours the cleared pixels
  drawing = DrawingState{};
  graphics.Open = true;
  Display.GraphicsShown = true;
  ++Display.Changes;
  return 0;
}

std::string GraphErrorMsg(int result) {
  if (result == 0) return "No error";
  if (result != GraphicsNotDetected) return "Graphics error (" + std::to_string(result) + ")";
  std::string text = "Graphics hardware not detected";
  if (!graphics.DisplayReason.empty()) {
    std::string reason = graphics.DisplayReason;
    std::replace(reason.begin(), reason.end(), '\n', ' ');  // the message is one line
    std::replace(reason.begin(), reason.end(), '\r', ' ');
    text += " (" + reason + ")";
  }
  return text;
}

void CloseGraph() {
  // A repeated call leaves the change counter alone. Closing does not clear the pixels; the next
  // InitGraph does.
  if (!graphics.Open) return;
  graphics.Open = false;
  Display.GraphicsShown = false;
  ++Display.Changes;
}

bool GraphicsOpen() { return graphics.Open; }

// Only the low four bits count, so 17 selects colour 1.
void SetColor(uint8_t colour) { drawing.Colour = colour & 15; }
uint8_t GetColor() { return drawing.Colour; }
void SetBkColor(uint8_t colour) { drawing.Background = colour & 15; }

void SetFillStyle(int pattern, uint8_t colour) {
  drawing.Pattern = pattern;
  drawing.FillColour = colour & 15;
}

void PutPixel(int x, int y, uint8_t colour) { PlotPixel(x, y, colour); }

uint8_t GetPixel(int x, int y) { return raster::GetPixel(Screen(), x, y); }

void Line(int x1, int y1, int x2, int y2) { Count(raster::DrawLine(Screen(), x1, y1, x2, y2, drawing.Colour)); }

void Bar(int x1, int y1, int x2, int y2) { Count(raster::FillBar(Screen(), x1, y1, x2, y2, BarColour())); }

void Circle(int x, int y, int radius) {
  Count(raster::DrawEllipseOutline(Screen(), x, y, radius, radius, drawing.Colour));
}

void FillEllipse(int x, int y, int xRadius, int yRadius) {
  // The fill goes first so that the outline stays visible on top of it.
  Count(raster::FillEllipseArea(Screen(), x, y, xRadius, yRadius, BarColour()));
  Count(raster::DrawEllipseOutline(Screen(), x, y, xRadius, yRadius, drawing.Colour));
}

void SetTextStyle(int font, int, int size) {
  // Only horizontal text is ever drawn, so the direction is not kept.
  drawing.Font = font == TriplexFont ? TriplexFont : DefaultFont;
  // Sizes out of range are pulled in: 0 becomes 1, 12 becomes 10.
  drawing.Size = std::clamp(size, 1, 10);
}

void OutTextXY(int x, int y, std::string_view text) {
  if (drawing.Font == TriplexFont) Count(raster::DrawTriplexText(Screen(), x, y, text, drawing.Colour, drawing.Size));
  else Count(raster::DrawBitmapText(Screen(), x, y, text, drawing.Colour, drawing.Size));
}

// Measures with the current font and size, so SetTextStyle must come before it for the width to
// match what OutTextXY draws.
int TextWidth(std::string_view text) {
  return drawing.Font == TriplexFont ? raster::TriplexTextWidth(text, drawing.Size)
                                     : raster::BitmapTextWidth(text, drawing.Size);
}

const uint8_t* GraphicsPixels() { return Display.Pixels; }

raster::IndexedFrame GraphicsFrame() { return Screen(); }

void MarkGraphicsChanged() { ++Display.Changes; }

uint32_t GraphicsColourRgb(uint8_t colour) { return Display.PaletteRgb[colour & 15]; }

}  // namespace kd
