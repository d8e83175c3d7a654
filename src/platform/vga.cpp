/*
 * Replaces the shared display's sixteen graphics colours, raw and packed together.
 */
#include "platform/vga.h"

#include <algorithm>

#include "raster/palette.h"

namespace kd::vga {

void SetGraphicsPalette(const uint8_t table[16][3]) {
  for (int i = 0; i < 16; ++i) {
    std::copy(table[i], table[i] + 3, Display.Palette[i]);
    Display.PaletteRgb[i] = raster::LevelsRgb(table[i]);
  }
  // Backends compare this count to decide whether to redraw.
  ++Display.Changes;
}

}  // namespace kd::vga
