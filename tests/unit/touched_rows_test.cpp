// The places that drawing marks as touched hold every pixel it changed, so a
// window that converts only those shows the same picture as converting all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/run_screen.h"
#include "engine/simulation.h"
#include "engine/stepping.h"
#include "engine/view.h"
#include "platform/changed_rows.h"
#include "platform/graphics.h"
#include "platform/render.h"
#include "platform/vga.h"
#include "raster/frame.h"

namespace kd {
namespace {

// Pixels that differ between two frames, none of which may lack its mark.
void ExpectChangesMarked(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                         const std::vector<uint8_t>& touched, int step) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_TRUE(before[y * 640 + x] == after[y * 640 + x] || touched[(y * 640 + x) >> raster::TouchedBlockShift] == 1)
          << x << "," << y << " after step " << step;
}

// The default encounter's run in this display mode, its discs from `seed`.
void StartRun(Simulation& sim, DisplayMode display, uint64_t seed) {
  SimulationParameters set = DefaultParameters();
  set.DisplayOfParticles = display;
  PrepareRunState(sim.Run, set, 1000);
  sim.View.Zoom = 1.0f;
  ResetAxisEnds(sim.View);
  BuildGalaxies(sim,
                [&seed] { return static_cast<double>((seed = seed * 6364136223846793005u + 1) >> 11) * 0x1.0p-53; });
  ResetLastPlotted(sim);
}

TEST(TouchedBlocks, EveryPixelThatARunChangesIsMarked) {
  for (DisplayMode display : {DisplayMode::Points, DisplayMode::Tails}) {
    Simulation sim;
    StartRun(sim, display, 7);
    std::vector<uint8_t> pixels(640 * 480);
    std::vector<uint8_t> touched(raster::TouchedBlockCount(640, 480));
    const raster::IndexedFrame frame{pixels.data(), 640, 480, touched.data()};
    DrawRunScreen(frame, sim.View);
    for (int step = 0; step < 40; ++step) {
      const std::vector<uint8_t> before = pixels;
      std::fill(touched.begin(), touched.end(), uint8_t{0});
      StepAndPlot(sim, frame);
      ShowElapsedTime(frame, ElapsedTimeText(sim.Run.Step, sim.Run.StepCounter));
      ExpectChangesMarked(before, pixels, touched, step);
    }
  }
}

// The graphics screen drawn on and converted by its marks, against the whole
// screen converted; the marks are cleared.
TEST(TouchedBlocks, ConvertingTheMarkedPixelsGivesTheWholePicture) {
  vga::Display.TouchedBlocksRead = true;  // as a window does
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  ASSERT_EQ(InitGraph(driver, mode, ""), 0);
  std::vector<uint32_t> shown(640 * 480, 0xDEADBEEF), whole(640 * 480);
  RowBand bands[4];
  EXPECT_EQ(RenderTouchedRows(vga::Display, shown.data(), bands), 1) << "a new screen is converted whole";
  EXPECT_EQ(bands[0], (RowBand{0, 480}));
  EXPECT_EQ(RenderTouchedRows(vga::Display, shown.data(), bands), 0) << "nothing drawn since";
  SetColor(14);
  Line(3, 100, 600, 130);
  Line(639, 200, 639, 210);  // the last pixels of their rows
  Circle(320, 240, 50);
  PutPixel(5, 479, 9);
  SetFillStyle(1, 4);
  Bar(200, 300, 260, 310);
  OutTextXY(10, 10, "Kosmodyn");
  const int count = RenderTouchedRows(vga::Display, shown.data(), bands);
  EXPECT_GE(count, 3);
  EXPECT_EQ(bands[0].First, 10);
  EXPECT_EQ(bands[count - 1].First + bands[count - 1].Count, 480);
  RenderGraphics(vga::Display, whole.data());
  EXPECT_EQ(shown, whole);
  for (uint8_t mark : vga::Display.TouchedBlocks) ASSERT_EQ(mark, 0);
  CloseGraph();
}

// A run on the display, converted by its marks after every step as a window
// does, shows at each step the picture that converting all of it gives, and
// its bands hold every row that changed.
TEST(TouchedBlocks, ARunConvertedByItsMarksShowsTheWholePicture) {
  vga::Display.TouchedBlocksRead = true;
  for (DisplayMode display : {DisplayMode::Points, DisplayMode::Tails}) {
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    ASSERT_EQ(InitGraph(driver, mode, ""), 0);
    Simulation sim;
    StartRun(sim, display, 11);
    const raster::IndexedFrame frame = GraphicsFrame();
    DrawRunScreen(frame, sim.View);
    std::vector<uint32_t> shown(640 * 480), whole(640 * 480), before(640 * 480);
    RowBand bands[480];
    RenderTouchedRows(vga::Display, shown.data(), bands);
    for (int step = 0; step < 60; ++step) {
      RenderGraphics(vga::Display, before.data());
      StepAndPlot(sim, frame);
      const int count = RenderTouchedRows(vga::Display, shown.data(), bands);
      RenderGraphics(vga::Display, whole.data());
      ASSERT_EQ(shown, whole) << "step " << step;
      std::vector<bool> inBand(480, false);
      for (int b = 0; b < count; ++b)
        for (int y = bands[b].First; y < bands[b].First + bands[b].Count; ++y) inBand[y] = true;
      for (int y = 0; y < 480; ++y)
        ASSERT_TRUE(inBand[y] || std::equal(&before[y * 640], &before[y * 640 + 640], &whole[y * 640]))
            << "row " << y << " changed outside the bands at step " << step;
    }
    CloseGraph();
  }
  vga::Display.TouchedBlocksRead = false;
}

}  // namespace
}  // namespace kd
