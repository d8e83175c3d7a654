#include "platform/vga.h"

#include <algorithm>

namespace kd::vga {

DisplayState Display;

const uint32_t TextPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

const uint8_t StandardPalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

uint32_t PaletteEntryRgb(const uint8_t entry[3]) {
  uint32_t rgb = 0;
  for (int i = 0; i < 3; ++i) {
    const uint32_t level = entry[i] & 63u;  // the DAC keeps six bits
    rgb = (rgb << 8) | ((level * 255 + 31) / 63);
  }
  return rgb;
}

void SetGraphicsPalette(const uint8_t table[16][3]) {
  for (int i = 0; i < 16; ++i) {
    std::copy(table[i], table[i] + 3, Display.Palette[i]);
    Display.PaletteRgb[i] = PaletteEntryRgb(table[i]);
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
    SetGraphicsPalette(StandardPalette);
  }
} initialDisplay;

}  // namespace

}  // namespace kd::vga
