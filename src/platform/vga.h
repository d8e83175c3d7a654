// What the display shows, shared by both backends and the renderer: the text
// cells, the indexed graphics screen with a 32-bit copy kept up to date as
// pixels are written, the palettes, the text cursor and the mouse pointer.
#pragma once

#include <cstdint>

namespace kd::vga {

struct DisplayState {
  uint8_t Text[80 * 25 * 2];        // character, attribute per cell
  uint8_t Pixels[640 * 480];        // graphics colour numbers
  uint32_t Rgb[640 * 480];          // 0x00RRGGBB of every graphics pixel
  uint8_t Palette[16][3];           // graphics palette registers, 0..63
  uint32_t PaletteRgb[16];          // the same as 0x00RRGGBB
  bool GraphicsShown = false;       // the graphics screen is on the display
  uint8_t CursorStart = 13, CursorEnd = 14;  // scan lines of the 16-line cell; bit 5 of start hides it
  int CursorColumn = 0, CursorRow = 0;     // absolute, 0-based
  int PointerColumn = 0, PointerRow = 0;   // 0-based cell of the mouse pointer
  bool PointerVisible = false;             // the pointer cell is drawn
  uint64_t Changes = 0;  // grows with every change that the display would show
  bool RgbStale = false;  // the palette changed since Rgb was last rebuilt
};

extern DisplayState Display;

// The 16 colours of the text screen, 0x00RRGGBB.
extern const uint32_t TextPalette[16];
// The standard graphics palette in 0..63 units.
extern const uint8_t StandardPalette[16][3];

// Refreshes PaletteRgb; Rgb is rebuilt when it is next shown (a fade loads
// the palette a hundred times without a frame in between when headless).
void SetGraphicsPalette(const uint8_t table[16][3]);
const uint32_t* CurrentRgb();  // Display.Rgb, rebuilt first if the palette changed

// A palette register (0..63 per component) as 0x00RRGGBB.
uint32_t PaletteEntryRgb(const uint8_t entry[3]);

}  // namespace kd::vga
