// What the display shows, shared by both backends and the renderer: the text
// cells, the indexed graphics screen, the palettes, the text cursor and the
// mouse pointer. The 32-bit picture is made from the indexed screen only when
// it is shown, so drawing writes one byte a pixel.
#pragma once

#include <cstdint>

namespace kd::vga {

struct DisplayState {
  uint8_t Text[80 * 25 * 2];        // character, attribute per cell
  uint8_t Pixels[640 * 480];        // graphics colour numbers
  uint8_t Palette[16][3];           // graphics palette registers, 0..63
  uint32_t PaletteRgb[16];          // the same as 0x00RRGGBB
  bool GraphicsShown = false;       // the graphics screen is on the display
  uint8_t CursorStart = 13, CursorEnd = 14;  // scan lines of the 16-line cell; bit 5 of start hides it
  int CursorColumn = 0, CursorRow = 0;     // absolute, 0-based
  int PointerColumn = 0, PointerRow = 0;   // 0-based cell of the mouse pointer
  bool PointerVisible = false;             // the pointer cell is drawn
  uint64_t Changes = 0;  // grows with every change that the display would show
};

extern DisplayState Display;

// Loads the palette registers (0..63 per component; the standard ones are
// raster::VgaPalette) and refreshes PaletteRgb. The text screen shows the
// standard colours (raster::VgaPaletteRgb).
void SetGraphicsPalette(const uint8_t table[16][3]);

}  // namespace kd::vga
