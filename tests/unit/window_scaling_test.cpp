// Where the window puts the picture (sharp whole multiples or filling), the
// status in full screen's border, the cells under the pointer there, the whole-number scaling of pixels and the
// rows that a frame must send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/border_status.h"
#include "platform/changed_rows.h"
#include "platform/scale.h"
#include "platform/stretch.h"
#include "platform/sdl/window_scaling.h"

namespace kd::window {
namespace {

TEST(WindowPlacement, SharpTakesTheLargestWholeMultipleAndFillTakesThe4To3Area) {
  struct {
    const char* What;
    Scaling How;
    int WindowWidth, WindowHeight, Lines;
    Placement Expected;
  } const cases[] = {
      {"2x exactly", Scaling::Sharp, 1280, 960, 480, {0, 0, 1280, 960, 2, 2}},
      {"text at 2x: 2 lines each, 800 of 960", Scaling::Sharp, 1280, 960, 400, {0, 80, 1280, 800, 2, 2}},
      {"full HD: 2x in borders", Scaling::Sharp, 1920, 1080, 480, {320, 60, 1280, 960, 2, 2}},
      {"no whole multiple above 1", Scaling::Sharp, 1000, 750, 480, {180, 135, 640, 480, 1, 1}},
      {"text at 1x", Scaling::Sharp, 1000, 750, 400, {180, 175, 640, 400, 1, 1}},
      {"4K: 4x, the text 4 lines a line", Scaling::Sharp, 3840, 2160, 400, {640, 280, 2560, 1600, 4, 4}},
      {"5x: the text as tall as the graphics", Scaling::Sharp, 3200, 2400, 400, {0, 0, 3200, 2400, 5, 6}},
      {"the shorter side decides", Scaling::Sharp, 2000, 700, 480, {680, 110, 640, 480, 1, 1}},
      {"smaller than 640x480 fills", Scaling::Sharp, 600, 600, 480, {0, 75, 600, 450, 0, 0}},
      {"fill, wide window", Scaling::Fill, 1920, 1080, 480, {240, 0, 1440, 1080, 0, 0}},
      {"fill, the text in the same area", Scaling::Fill, 1920, 1080, 400, {240, 0, 1440, 1080, 0, 0}},
      {"fill, tall window", Scaling::Fill, 800, 1000, 480, {0, 200, 800, 600, 0, 0}},
      {"fill, exact 4:3", Scaling::Fill, 1280, 960, 480, {0, 0, 1280, 960, 0, 0}},
      {"a window of nothing", Scaling::Sharp, 0, 0, 480, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlacePicture(c.How, c.WindowWidth, c.WindowHeight, c.Lines), c.Expected) << c.What;
}

TEST(WindowPlacement, PointerPositionsFallInTextCells) {
  const Placement picture = PlacePicture(Scaling::Fill, 640, 480, 480);
  const Placement text1920 = PlacePicture(Scaling::Sharp, 1920, 1080, 400);  // 1280x800 at 320,140
  struct {
    const Placement& In;
    int X, Y, Column, Row;
  } const cases[] = {
      {picture, 0, 0, 0, 0},
      {picture, 7, 19, 0, 0},
      {picture, 8, 20, 1, 1},
      {picture, 639, 479, 79, 24},
      {picture, 320, 240, 40, 12},
      {picture, -5, -1, 0, 0},
      {picture, 640, 480, 79, 24},
      {picture, 100000, 100000, 79, 24},
      // a text row is 16 of 400 lines, 19.2 of the 480 shown
      {picture, 0, 460, 0, 23},
      {picture, 0, 461, 0, 24},
      // sharp: 16 x 32 window pixels a cell, the borders clamp to the edge cells
      {text1920, 320, 140, 0, 0},
      {text1920, 335, 171, 0, 0},
      {text1920, 336, 172, 1, 1},
      {text1920, 1599, 939, 79, 24},
      {text1920, 10, 10, 0, 0},
      {text1920, 1900, 1070, 79, 24},
  };
  for (const auto& c : cases) {
    const Cell cell = CellInPicture(c.In, c.X, c.Y);
    EXPECT_EQ(cell.Column, c.Column) << c.X << "," << c.Y;
    EXPECT_EQ(cell.Row, c.Row) << c.X << "," << c.Y;
  }
  EXPECT_EQ(CellInPicture(Placement{}, 10, 10).Column, 0);  // no picture yet
}

// Every scale the vector paths know and beyond, on widths that leave a
// remainder, into rows that are 16-byte aligned (the streaming stores) and
// rows that are not, compared with the obvious loop; the pixels right of the
// scaled rows (the pitch's padding) must stay untouched.
TEST(ScalePixels, EqualsThePlainBlockCopy) {
  constexpr uint32_t Untouched = 0xDEADBEEF;
  constexpr int Height = 3;
  for (int width : {1, 3, 4, 7, 640})
    for (int scaleX = 1; scaleX <= 9; ++scaleX)
      for (int scaleY : {1, 2, 3})
        for (int padding : {4, 5}) {
          const int pitch = (width * scaleX + 3) / 4 * 4 + padding;
          std::vector<uint32_t> source(static_cast<size_t>(width * Height));
          for (size_t i = 0; i < source.size(); ++i) source[i] = 0x10000u * static_cast<uint32_t>(i) + 7;
          std::vector<uint32_t> out(static_cast<size_t>(pitch * Height * scaleY), Untouched);
          ScalePixels(source.data(), width, Height, scaleX, scaleY, out.data(), pitch);
          std::vector<uint32_t> expected(out.size(), Untouched);
          for (int y = 0; y < Height * scaleY; ++y)
            for (int x = 0; x < width * scaleX; ++x)
              expected[static_cast<size_t>(y * pitch + x)] =
                  source[static_cast<size_t>(y / scaleY * width + x / scaleX)];
          ASSERT_EQ(out, expected) << "width " << width << ", scale " << scaleX << "x" << scaleY << ", pitch " << pitch;
        }
}

// The output of a stretch: source pixel numbers (0, 1, ... row after row).
std::vector<uint32_t> Stretched(int width, int height, int outWidth, int outHeight, int bands) {
  std::vector<uint32_t> source(static_cast<size_t>(width * height));
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i);
  PixelStretch stretch;
  stretch.Prepare(width, height, outWidth, outHeight);
  std::vector<uint32_t> out(static_cast<size_t>(outWidth * outHeight), 0xDEADBEEF);
  for (int first = 0, band = 0; band < bands; ++band) {
    const int end = height * (band + 1) / bands;
    stretch.Rows(source.data(), first, end - first, out.data(), outWidth);
    first = end;
  }
  return out;
}

// Each window pixel shows the source pixel that SDL's stretch picks for it
// (the filling scaling's picture as it was): the columns and rows below are
// what SDL_BlitScaled gave.
TEST(PixelStretch, PicksThePixelsThatSdlPicks) {
  struct {
    int Width, Height, OutWidth, OutHeight;
    std::vector<int> Columns, Rows;
  } const cases[] = {
      {7,
       5,
       23,
       11,
       {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6},
       {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4}},
      {7, 5, 4, 3, {0, 2, 4, 6}, {0, 2, 4}},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> expected;
    for (int row : c.Rows)
      for (int column : c.Columns) expected.push_back(static_cast<uint32_t>(row * c.Width + column));
    EXPECT_EQ(Stretched(c.Width, c.Height, c.OutWidth, c.OutHeight, 1), expected) << c.OutWidth << "x" << c.OutHeight;
  }
}

// Rows drawn band by band give the same picture as all at once, with every
// window pixel written, at the window's usual sizes up and down.
TEST(PixelStretch, BandsMakeTheWholePicture) {
  struct {
    int Width, Height, OutWidth, OutHeight;
  } const cases[] = {{640, 480, 1440, 1080}, {640, 400, 1440, 1080}, {640, 480, 1000, 750}, {640, 480, 600, 450}};
  for (const auto& c : cases) {
    const std::vector<uint32_t> whole = Stretched(c.Width, c.Height, c.OutWidth, c.OutHeight, 1);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), 0xDEADBEEF), 0) << c.OutWidth << "x" << c.OutHeight;
    EXPECT_EQ(Stretched(c.Width, c.Height, c.OutWidth, c.OutHeight, 7), whole) << c.OutWidth << "x" << c.OutHeight;
  }
}

// A 4-pixel picture of 60 rows, changed row by row; bands of two at most.
TEST(ShownRows, GivesTheChangedRowsInJoinedBands) {
  constexpr int Width = 4, Lines = 60;
  std::vector<uint32_t> picture(Width * Lines, 0);
  ShownRows shown;
  RowBand bands[2];
  const auto update = [&](std::vector<int> changedRows) {
    for (int y : changedRows) picture[static_cast<size_t>(y * Width + 3)] += 1;
    const int count = shown.Update(picture.data(), Width * sizeof(uint32_t), Lines, bands);
    return std::vector<RowBand>(bands, bands + count);
  };
  using Bands = std::vector<RowBand>;
  EXPECT_EQ(update({}), (Bands{{0, Lines}})) << "the first frame sends everything";
  EXPECT_EQ(update({}), Bands{}) << "nothing changed";
  EXPECT_EQ(update({7}), (Bands{{7, 1}}));
  EXPECT_EQ(update({3, 3 + ShownRows::JoinGapRows}), (Bands{{3, ShownRows::JoinGapRows + 1}})) << "close rows join";
  EXPECT_EQ(update({3, 4 + ShownRows::JoinGapRows}), (Bands{{3, 1}, {4 + ShownRows::JoinGapRows, 1}}));
  EXPECT_EQ(update({1, 20, 40, 59}), (Bands{{1, 1}, {20, 40}})) << "the last band takes the rest";
  shown.Forget();
  EXPECT_EQ(update({}), (Bands{{0, Lines}})) << "after Forget";
  EXPECT_EQ(shown.Update(picture.data(), Width * sizeof(uint32_t), Lines - 10, bands), 1) << "another size";
  EXPECT_EQ(bands[0], (RowBand{0, Lines - 10}));
}

// In full screen the title's status goes below the picture on one line, or
// in the left border a part a line, or nowhere when no border holds it.
TEST(BorderStatus, GoesWhereTheBorderHoldsIt) {
  const std::string status = "Kosmodyn - PROGRADE.SIM - finished: press a key - speed 100%";
  struct {
    const char* What;
    int WindowWidth, WindowHeight;
    Placement Picture;
    BorderArea Expected;
  } const cases[] = {
      {"full HD, sharp: below", 1920, 1080, {320, 60, 1280, 960, 2, 2}, {320, 1046, 1280, 8}},
      {"full HD, filled: four lines on the left", 1920, 1080, {240, 0, 1440, 1080, 0, 0}, {4, 1038, 232, 38}},
      {"a narrow border below cuts the line", 700, 600, {30, 60, 640, 480, 1, 1}, {30, 566, 664, 8}},
      {"no border", 1280, 960, {0, 0, 1280, 960, 0, 0}, {}},
      {"side borders too narrow", 1400, 960, {60, 0, 1280, 960, 0, 0}, {}},
  };
  std::vector<uint32_t> pixels(BorderStatusPitch * BorderStatusRows, 0x123456);
  for (const auto& c : cases) {
    const BorderArea area = DrawBorderStatus(status, c.WindowWidth, c.WindowHeight, c.Picture.X, c.Picture.Y,
                                             c.Picture.Height, pixels.data());
    EXPECT_EQ(area, c.Expected) << c.What << ": " << area.X << "," << area.Y << " " << area.Width << "x" << area.Height;
    if (area.Width == 0) continue;
    // The area is dark grey on black, nothing else, from the K's corner on.
    int lit = 0;
    for (int y = 0; y < area.Height; ++y)
      for (int x = 0; x < area.Width; ++x) {
        const uint32_t pixel = pixels[static_cast<size_t>(y * BorderStatusPitch + x)];
        ASSERT_TRUE(pixel == 0 || pixel == BorderStatusColour) << c.What << " at " << x << "," << y;
        lit += pixel != 0;
      }
    EXPECT_EQ(pixels[0], BorderStatusColour) << c.What;
    EXPECT_GT(lit, 100) << c.What;
  }
  // A long name in UTF-8 is one '?' a character; the line is cut at the border.
  const BorderArea cut =
      DrawBorderStatus("Kosmodyn - \xC3\xBC" + std::string(200, 'x'), 700, 600, 30, 60, 480, pixels.data());
  EXPECT_EQ(cut.Width, 664);
}

}  // namespace
}  // namespace kd::window
