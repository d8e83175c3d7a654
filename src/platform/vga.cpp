#include "platform/vga.h"

#include <algorithm>

#include "raster/palette.h"

namespace kd::vga {

DisplayState Display;

void SetGraphicsPalette(const uint8_t table[16][3]) {
  for (int i = 0; i < 16; ++i) {
    std::copy(table[i], table[i] + 3, Display.Palette[i]);
    Display.PaletteRgb[i] = raster::LevelsRgb(table[i]);
  }
  ++Display.Changes;
}

namespace {

// The machine starts as DOS leaves it: a blank screen in light grey on black
// and the standard graphics palette.
struct InitialDisplay {
  InitialDisplay() {
    for (int cell = 0; cell < 80 * 25; ++cell) {
      Display.Text[cell * 2] = ' ';
      Display.Text[cell * 2 + 1] = 0x07;
    }
    SetGraphicsPalette(raster::VgaPalette);
  }
} initialDisplay;

}  // namespace

}  // namespace kd::vga
