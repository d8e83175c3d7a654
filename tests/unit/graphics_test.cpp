// The graphics screen: opening, pixels, lines, bars, circles and ellipses,
// and the two fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics.h"
#include "platform/render.h"
#include "platform/vga.h"

namespace kd {
namespace {

// The colour that the window shows at (x, y).
uint32_t ShownColour(int x, int y) {
  // The whole 640 x 480 picture is rendered for one pixel, so this suits single checks and not
  // loops over the screen.
  std::vector<uint32_t> shown(640 * 480);
  RenderGraphics(vga::Display, shown.data());
  return shown[y * 640 + x];
}

// Each test gets a freshly opened screen and closes it afterwards. A test may also close and
// reopen it itself, since a second CloseGraph does no harm.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    ASSERT_EQ(InitGraph(driver, mode, ""), 0);
  }
  void TearDown() override { CloseGraph(); }

  // The bounding box of the pixels of a colour; false when there is none.
  static bool Extent(uint8_t colour, int& left, int& top, int& right, int& bottom) {
    // The box starts inside out, so the first matching pixel sets all four sides. If none matches,
    // right keeps its -1, and that is what the return value tests.
    left = ScreenWidth, top = ScreenHeight, right = -1, bottom = -1;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (GetPixel(x, y) == colour) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right >= 0;
  }
};

TEST_F(GraphicsTest, OpeningClearsTheScreenAndSetsTheDefaults) {
  // Drawn before closing: reading 0 here after the reopening shows that InitGraph cleared the
  // screen.
  PutPixel(3, 3, 9);
  CloseGraph();
  CloseGraph();  // harmless twice
  EXPECT_FALSE(vga::Display.GraphicsShown);
  ASSERT_EQ(InitGraph(9, 2, ""), 0);
  EXPECT_TRUE(vga::Display.GraphicsShown);
  EXPECT_EQ(GetPixel(3, 3), 0);
  EXPECT_EQ(GetColor(), 15);
  // Both corners belong to a bar, so equal corners still fill one pixel.
  Bar(0, 0, 0, 0);
  EXPECT_EQ(GetPixel(0, 0), 15);  // solid fill in colour 15
  EXPECT_EQ(ShownColour(0, 0), 0xFFFFFFu);
  EXPECT_EQ(TextWidth("Version 1.34E"), 13 * 8);
}

TEST_F(GraphicsTest, PixelsOutsideTheScreenAreIgnoredAndReadAsZero) {
  // Neither an ignored PutPixel nor a GetPixel may count as a change of the display.
  const uint64_t before = vga::Display.Changes;
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {100000, -100000}}) {
    PutPixel(x, y, 12);
    EXPECT_EQ(GetPixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(vga::Display.Changes, before);
  PutPixel(639, 479, 12);
  EXPECT_EQ(GetPixel(639, 479), 12);
  EXPECT_EQ(ShownColour(639, 479), 0xFF5555u);
  // The pixels lie row by row: 479 * 640 + 639 = 307199 is the last of the 307200.
  EXPECT_EQ(GraphicsPixels()[479 * 640 + 639], 12);
}

TEST_F(GraphicsTest, LinesIncludeBothEndPoints) {
  // The count is the longer of the two distances plus one: from (40, 8) to (30, 4) it is 10 across
  // and 4 up, so 11 pixels.
  struct Case {
    int X1, Y1, X2, Y2, Pixels;
  } cases[] = {{10, 10, 20, 10, 11}, {20, 30, 20, 25, 6}, {5, 5, 9, 9, 5}, {40, 8, 30, 4, 11}, {7, 7, 7, 7, 1}};
  SetColor(4);
  for (const Case& c : cases) {
    // Wipes the previous line with the default fill colour 15; otherwise its pixels of colour 4
    // would be counted again.
    Bar(0, 0, 639, 479);
    Line(c.X1, c.Y1, c.X2, c.Y2);
    EXPECT_EQ(GetPixel(c.X1, c.Y1), 4);
    EXPECT_EQ(GetPixel(c.X2, c.Y2), 4);
    EXPECT_EQ(std::count(GraphicsPixels(), GraphicsPixels() + 640 * 480, 4), c.Pixels)
        << c.X1 << "," << c.Y1 << " to " << c.X2 << "," << c.Y2;
  }
}

TEST_F(GraphicsTest, BarsIncludeBothCornersInAnyOrderAndAreClipped) {
  SetFillStyle(SolidFill, 6);
  Bar(30, 20, 10, 15);
  int left, top, right, bottom;
  ASSERT_TRUE(Extent(6, left, top, right, bottom));
  EXPECT_EQ(left, 10);
  EXPECT_EQ(top, 15);
  EXPECT_EQ(right, 30);
  EXPECT_EQ(bottom, 20);
  // Columns 10 to 30 are 21, rows 15 to 20 are 6.
  EXPECT_EQ(std::count(GraphicsPixels(), GraphicsPixels() + 640 * 480, 6), 21 * 6);

  SetFillStyle(SolidFill, 2);
  // Only rows 470 to 479 are on the screen, so 10 full rows of 640 pixels remain.
  Bar(-50, 470, 700, 900);
  EXPECT_EQ(std::count(GraphicsPixels(), GraphicsPixels() + 640 * 480, 2), 640 * 10);
}

TEST_F(GraphicsTest, FilledEllipseStaysWithinItsRadiiAndIsOutlinedInTheDrawingColour) {
  SetFillStyle(SolidFill, 1);
  SetColor(14);
  // With centre and radii all 51 the figure spans 0 to 102 and just touches the left and top edges
  // without being clipped.
  FillEllipse(51, 51, 51, 51);
  int left, top, right, bottom;
  ASSERT_TRUE(Extent(14, left, top, right, bottom));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(right, 102);
  EXPECT_EQ(bottom, 102);
  ASSERT_TRUE(Extent(1, left, top, right, bottom));
  EXPECT_GT(left, 0);
  EXPECT_LT(right, 102);
  EXPECT_EQ(GetPixel(51, 51), 1);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 103; x < ScreenWidth; ++x) ASSERT_EQ(GetPixel(x, y), 0);
}

TEST_F(GraphicsTest, CircleIsAClosedOutline) {
  SetColor(13);
  // Radius 8 around (28, 443) gives columns 20 to 36 and rows 435 to 451.
  Circle(28, 443, 8);
  int left, top, right, bottom;
  ASSERT_TRUE(Extent(13, left, top, right, bottom));
  EXPECT_EQ(left, 20);
  EXPECT_EQ(right, 36);
  EXPECT_EQ(top, 435);
  EXPECT_EQ(bottom, 451);
  EXPECT_EQ(GetPixel(28, 443), 0);  // hollow
  // Closed: a flood from the centre never leaves the circle's box.
  std::vector<std::pair<int, int>> todo{{28, 443}};
  std::vector<bool> seen(640 * 480);
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    // Coloured pixels are the walls; marking the others as seen lets the flood end.
    if (GetPixel(x, y) != 0 || seen[y * 640 + x]) continue;
    // The limits are strict, so even an empty pixel on the edge of the box counts as a leak.
    // Neighbours are added only from inside the box, which also keeps the index into seen in
    // range.
    ASSERT_TRUE(x > 20 && x < 36 && y > 435 && y < 451) << x << "," << y;
    seen[y * 640 + x] = true;
    // No diagonal steps: outline pixels that touch only at their corners still close the circle.
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
}

TEST_F(GraphicsTest, BitmapTextHasItsTopLeftCornerAtThePlace) {
  SetColor(3);
  SetTextStyle(DefaultFont, 0, 1);
  OutTextXY(100, 200, "HI");
  int left, top, right, bottom;
  // Two characters of 8 x 8 fill columns 100 to 115 and rows 200 to 207. Only limits are tested,
  // because a letter need not reach the edges of its cell.
  ASSERT_TRUE(Extent(3, left, top, right, bottom));
  EXPECT_GE(left, 100);
  EXPECT_GE(top, 200);
  EXPECT_LT(right, 116);
  EXPECT_LT(bottom, 208);
  EXPECT_EQ(TextWidth("HI"), 16);
}

TEST_F(GraphicsTest, TriplexTitleIsAboutSixHundredPixelsWideAndFitsUnderRowTwenty) {
  const char* title = "Simulating  Interacting  Galaxies";
  SetTextStyle(TriplexFont, 0, 4);
  const int width = TextWidth(title);
  EXPECT_GE(width, 560);
  EXPECT_LE(width, 630);
  // Centres the title: a width of 600 would give x = 20.
  const int x = (640 - width) / 2;
  SetColor(3);
  OutTextXY(x, 20, title);
  int left, top, right, bottom;
  ASSERT_TRUE(Extent(3, left, top, right, bottom));
  EXPECT_GE(left, x);
  EXPECT_LE(right, x + width);
  EXPECT_GE(top, 19);
  EXPECT_LE(bottom, 70);
  SetTextStyle(DefaultFont, 0, 1);
}

}  // namespace
}  // namespace kd
