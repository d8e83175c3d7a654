// The renderer: text cells with their glyphs, blinking, the cursor and the
// mouse pointer; the graphics screen.
#include <gtest/gtest.h>

#include <vector>

#include "raster/fonts/fonts.h"
#include "platform/render.h"
#include "platform/vga.h"
#include "raster/palette.h"

namespace kd {
namespace {

// Fills a text or graphics display state by hand, renders it into a pixel buffer and compares
// pixels with the font table and expected 0xRRGGBB colours. Fixture tests change display_ through
// Put or its fields, call Render, then read out_ through Pixel and ExpectCell, so a change shows
// only after another Render. The palette test works on the global vga::Display instead.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = std::make_unique<vga::DisplayState>();
    // A cell is two bytes, character then attribute; a blank 0x07 everywhere makes the outcome
    // depend only on what a test puts in.
    for (int cell = 0; cell < 80 * 25; ++cell) {
      display_->Text[cell * 2] = ' ';
      display_->Text[cell * 2 + 1] = 0x07;
    }
    display_->CursorStart = 0x20;  // hidden unless a test shows it
  }
  void Put(int column, int row, uint8_t ch, uint8_t attribute) {
    display_->Text[(row * 80 + column) * 2] = ch;
    display_->Text[(row * 80 + column) * 2 + 1] = attribute;
  }
  uint32_t Pixel(int x, int y) const { return out_[y * 640 + x]; }
  // Checks the 8x16 cell against a glyph in the given colours; lines from..to solid.
  void ExpectCell(int column, int row, uint8_t ch, uint32_t fg, uint32_t bg, int solidFrom = 1, int solidTo = 0) {
    // The default range 1 to 0 is empty, so only glyph bits count; bit 0x80 of a font row is the
    // leftmost pixel.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool on = (y >= solidFrom && y <= solidTo) || (fonts::Vga8x16[ch][y] & (0x80 >> x));
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(Pixel(column * 8 + x, row * 16 + y), on ? fg : bg)
            << "cell " << column << "," << row << " pixel " << x << "," << y;
      }
  }
  int Render(bool blinkOn) { return RenderDisplay(*display_, blinkOn, out_.data()); }

  std::unique_ptr<vga::DisplayState> display_;
  // Sized for the taller graphics screen; text fills just the first 25 * 16 = 400 rows.
  std::vector<uint32_t> out_ = std::vector<uint32_t>(640 * 480);
};

TEST_F(RenderTest, CellsShowTheirGlyphsInTheirColours) {
  Put(3, 2, 'A', 0x1E);
  Put(79, 24, 0xCD, 0x4F);
  EXPECT_EQ(Render(true), 400);
  // Attribute 0x1E splits into foreground 14 (yellow) and background 1 (blue).
  ExpectCell(3, 2, 'A', 0xFFFF55, 0x0000AA);
  ExpectCell(79, 24, 0xCD, 0xFFFFFF, 0xAA0000);
  ExpectCell(0, 0, ' ', 0xAAAAAA, 0x000000);
}

TEST_F(RenderTest, BlinkingCharactersShowOnlyTheirBackgroundInTheOffPhase) {
  Put(10, 5, 'B', 0x9E);  // bit 7: blink; background 1
  Render(true);
  ExpectCell(10, 5, 'B', 0xFFFF55, 0x0000AA);
  Render(false);
  // Expecting a space's glyph means that no foreground pixel may remain.
  ExpectCell(10, 5, ' ', 0xFFFF55, 0x0000AA);
}

TEST_F(RenderTest, VisibleCursorFillsItsScanLinesInTheCellsForeground) {
  Put(4, 6, 'x', 0x2C);
  display_->CursorColumn = 4;
  display_->CursorRow = 6;
  display_->CursorStart = 13;
  display_->CursorEnd = 14;
  Render(true);
  ExpectCell(4, 6, 'x', 0xFF5555, 0x00AA00, 13, 14);
  Render(false);  // the cursor's off phase
  ExpectCell(4, 6, 'x', 0xFF5555, 0x00AA00);
  display_->CursorStart = 13 | 0x20;  // hidden
  Render(true);
  ExpectCell(4, 6, 'x', 0xFF5555, 0x00AA00);
}

TEST_F(RenderTest, PointerCellIsDrawnLastInInvertedColours) {
  Put(20, 10, 'M', 0x1E);
  display_->PointerColumn = 20;
  display_->PointerRow = 10;
  display_->CursorColumn = 20;
  display_->CursorRow = 10;
  display_->CursorStart = 13;
  display_->CursorEnd = 14;
  display_->PointerVisible = true;
  // In the off phase the cursor on this same cell adds no solid lines, so the plain glyph is
  // expected.
  Render(false);
  // Low digit 9 gives the foreground 0x5555FF, high digit 6 the background 0xAA5500.
  ExpectCell(20, 10, 'M', 0x5555FF, 0xAA5500);  // 0x1E ^ 0x77 = 0x69
  display_->PointerVisible = false;
  Render(false);
  ExpectCell(20, 10, 'M', 0xFFFF55, 0x0000AA);
}

TEST_F(RenderTest, GraphicsScreenIsShownInThePalettesColours) {
  display_->GraphicsShown = true;
  // Counting from i + 1 keeps entry 0 from being black, which an untouched buffer would also show.
  for (int i = 0; i < 16; ++i) display_->PaletteRgb[i] = 0x010101u * static_cast<uint32_t>(i + 1);
  for (int i = 0; i < 640 * 480; ++i) display_->Pixels[i] = static_cast<uint8_t>(i % 16);
  display_->Pixels[17] = 0xF3;  // only the low four bits are a colour
  EXPECT_EQ(Render(true), 480);
  // 0xF3 masks to 3, whose entry is 4 * 0x010101; the fill value 17 % 16 = 1 would have given 2.
  EXPECT_EQ(Pixel(17, 0), 0x010101u * 4);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x == 17 && y == 0) continue;
      ASSERT_EQ(Pixel(x, y), 0x010101u * ((x + y * 640u) % 16 + 1)) << x << "," << y;
    }
  }
}

TEST(PaletteTest, SixBitLevelsBecomeEightBitColoursOfEveryPixel) {
  // Set before the palette changes, so the later check covers a pixel already drawn.
  vga::Display.Pixels[5] = 3;
  uint8_t table[16][3] = {};
  table[3][0] = 63;
  table[3][1] = 21;
  table[3][2] = 1;
  vga::SetGraphicsPalette(table);
  EXPECT_EQ(vga::Display.PaletteRgb[3], 0xFF5504u);  // 255, 85, 4 (v * 255 / 63 rounded)
  std::vector<uint32_t> shown(640 * 480);
  RenderGraphics(vga::Display, shown.data());
  EXPECT_EQ(shown[5], 0xFF5504u);  // the picture shown uses the new palette
  // The standard palette gives the text screen's 16 colours.
  constexpr uint32_t TextColours[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  vga::SetGraphicsPalette(raster::VgaPalette);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vga::Display.PaletteRgb[i], TextColours[i]) << i;
}

}  // namespace
}  // namespace kd
