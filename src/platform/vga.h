// What the display shows, shared by both backends and the renderer: the text
// cells, the indexed graphics screen, the palettes, the text cursor and the
// mouse pointer. The 32-bit picture is made from the indexed screen only when
// it is shown, so drawing writes one byte a pixel.
#pragma once

#include <cstdint>

#include "raster/palette.h"

namespace kd::vga {

struct DisplayState {
  uint8_t Text[80 * 25 * 2];  // character, attribute per cell
  uint8_t Pixels[640 * 480];  // graphics colour numbers
  // Where Pixels was written since the window last converted it (see
  // raster::IndexedFrame::TouchedBlocks).
  uint8_t TouchedBlocks[640 * 480 / 32];
  // Set by a window that reads the marks: only then does the screen's frame
  // carry them to the run's plot, which elsewhere saves the stores.
  bool TouchedBlocksRead = false;
  uint8_t Palette[16][3];                    // graphics palette registers, 0..63
  uint32_t PaletteRgb[16];                   // the same as 0x00RRGGBB
  bool GraphicsShown = false;                // the graphics screen is on the display
  uint8_t CursorStart = 13, CursorEnd = 14;  // scan lines of the 16-line cell; bit 5 of start hides it
  int CursorColumn = 0, CursorRow = 0;       // absolute, 0-based
  int PointerColumn = 0, PointerRow = 0;     // 0-based cell of the mouse pointer
  bool PointerVisible = false;               // the pointer cell is drawn
  uint64_t Changes = 0;                      // grows with every change that the display would show
};

// The display as DOS leaves it: a blank text screen in light grey on black
// and the standard graphics palette (loading it counts as a change).
inline DisplayState InitialDisplay() {
  DisplayState display;
  for (int cell = 0; cell < 80 * 25; ++cell) {
    display.Text[cell * 2] = ' ';
    display.Text[cell * 2 + 1] = 0x07;
  }
  for (int i = 0; i < 16; ++i) {
    for (int level = 0; level < 3; ++level) display.Palette[i][level] = raster::VgaPalette[i][level];
    display.PaletteRgb[i] = raster::VgaPaletteRgb[i];
  }
  for (uint8_t& touched : display.TouchedBlocks) touched = 1;
  display.Changes = 1;
  return display;
}

// The platform's display (a part of its state).
extern DisplayState& Display;

// Loads the palette registers (0..63 per component; the standard ones are
// raster::VgaPalette) and refreshes PaletteRgb. The text screen shows the
// standard colours (raster::VgaPaletteRgb).
void SetGraphicsPalette(const uint8_t table[16][3]);

}  // namespace kd::vga
