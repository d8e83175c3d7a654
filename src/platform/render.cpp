#include "platform/render.h"

#include <algorithm>

#include "raster/fonts/fonts.h"

namespace kd {

namespace {

constexpr int CellWidth = 8, CellHeight = 16;

// One cell with its glyph; the rows from..to (inclusive) are painted solid
// in the foreground colour (the cursor), none when from > to.
void RenderCell(uint8_t ch, uint8_t attribute, bool blinkOn, int column, int row, int solidFrom, int solidTo,
                uint32_t* out) {
  const uint32_t background = vga::TextPalette[(attribute >> 4) & 7];
  const uint32_t foreground = vga::TextPalette[attribute & 15];
  const bool glyphHidden = (attribute & 0x80) != 0 && !blinkOn;
  const uint8_t* glyph = fonts::Vga8x16[ch];
  uint32_t* cellTop = out + row * CellHeight * TextPixelWidth + column * CellWidth;
  for (int y = 0; y < CellHeight; ++y) {
    const uint8_t bits = (y >= solidFrom && y <= solidTo) ? 0xFF : glyphHidden ? 0 : glyph[y];
    uint32_t* line = cellTop + y * TextPixelWidth;
    for (int x = 0; x < CellWidth; ++x) line[x] = (bits & (0x80 >> x)) ? foreground : background;
  }
}

bool InsideText(int column, int row) { return column >= 0 && column < 80 && row >= 0 && row < 25; }

int RenderText(const vga::DisplayState& display, bool blinkOn, uint32_t* out) {
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column) {
      const uint8_t* cell = &display.Text[(row * 80 + column) * 2];
      RenderCell(cell[0], cell[1], blinkOn, column, row, 1, 0, out);
    }

  const int cursorColumn = display.CursorColumn, cursorRow = display.CursorRow;
  if ((display.CursorStart & 0x20) == 0 && blinkOn && InsideText(cursorColumn, cursorRow)) {
    const uint8_t* cell = &display.Text[(cursorRow * 80 + cursorColumn) * 2];
    const int from = display.CursorStart & 0x1F;
    const int to = std::min(display.CursorEnd & 0x1F, CellHeight - 1);
    RenderCell(cell[0], cell[1], blinkOn, cursorColumn, cursorRow, from, to, out);
  }

  if (display.PointerVisible && InsideText(display.PointerColumn, display.PointerRow)) {
    const uint8_t* cell = &display.Text[(display.PointerRow * 80 + display.PointerColumn) * 2];
    RenderCell(cell[0], cell[1] ^ 0x77, blinkOn, display.PointerColumn, display.PointerRow, 1, 0, out);
  }
  return TextPixelHeight;
}

}  // namespace

int RenderDisplay(const vga::DisplayState& display, bool blinkOn, uint32_t* out) {
  if (display.GraphicsShown) {
    const uint32_t* rgb = &display == &vga::Display ? vga::CurrentRgb() : display.Rgb;
    std::copy(rgb, rgb + 640 * 480, out);
    return 480;
  }
  return RenderText(display, blinkOn, out);
}

}  // namespace kd
