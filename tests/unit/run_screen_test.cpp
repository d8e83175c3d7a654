#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/view.h"
#include "engine/run_screen.h"
#include "engine/simulation.h"

namespace kd {
namespace {

TEST(ScaleValueTest, TextAndColumnEndAt150) {
  struct Case {
    float Zoom;
    const char* Text;
    int Column;
  };
  const Case cases[] = {
      {1, "10.0", 118},     {100, "0.100", 110}, {0.002f, "5000", 118}, {0.02f, "500", 126},
      {1.04f, "9.62", 118}, {10, "1.00", 118},   {0.1f, "100", 126},    {0.01f, "1000", 118},
  };
  for (const Case& c : cases) {
    int column = 0;
    const std::string text = ScaleValueText(c.Zoom, column);
    EXPECT_EQ(text, c.Text) << "zoom " << c.Zoom;
    EXPECT_EQ(column, c.Column) << "zoom " << c.Zoom;
    EXPECT_EQ(column + 8 * static_cast<int>(text.size()), 150) << "zoom " << c.Zoom;
  }
  int column = 0;
  EXPECT_FALSE(ScaleValueText(1e-40f, column).empty());  // a zoom no screen allows, from a file
}

// The graphics screen open, one particle in Galaxy 1, none in Galaxy 2.
class RunScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    ASSERT_EQ(InitGraph(driver, mode, ""), 0);
    frame = GraphicsFrame();
    for (int g = 1; g <= 2; ++g) {
      sim.Run.Galaxy[g] = GalaxyState{};
      // What the previous run left: a reset must make the first erase draw nothing.
      for (int k = 0; k < MaxParticles; ++k) sim.LastPlotted[g].Column[k] = sim.LastPlotted[g].Row[k] = 0;
    }
    sim.Run.Galaxy[1].ParticleCount = 1;
    sim.Run.Galaxy[2].ParticleCount = 0;
    sim.Run.Galaxy[1].Color = 13;
    sim.Run.DisplayOfParticles = DisplayMode::Points;
    sim.View.Zoom = 1;
    sim.View.Perspective = false;
    ResetAxisEnds(sim.View);
    ResetLastPlotted(sim);
    SetColor(7);
    SetFillStyle(SolidFill, 0);
  }
  void TearDown() override { CloseGraph(); }

  void MoveTo(float x, float y) {
    sim.Particles[1].X[0] = x;
    sim.Particles[1].Y[0] = y;
    sim.Particles[1].Z[0] = 0;
  }
  static bool AnyPixel(int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (GetPixel(x, y) == colour) return true;
    return false;
  }

  Simulation sim;
  raster::IndexedFrame frame;  // the graphics screen
};

TEST_F(RunScreenTest, PointsEraseTheLastPlace) {
  PutPixel(0, 0, 9);  // where an unreset place would be erased
  MoveTo(10, 0);
  PlotParticle(sim, frame, 1, 1);
  EXPECT_EQ(GetPixel(0, 0), 9);
  EXPECT_EQ(GetPixel(380, 240), 13);
  MoveTo(20, 0);
  PlotParticle(sim, frame, 1, 1);
  EXPECT_EQ(GetPixel(380, 240), 0);
  EXPECT_EQ(GetPixel(440, 240), 13);
  // Off the screen it disappears, and comes back where it re-enters.
  MoveTo(60, 0);
  PlotParticle(sim, frame, 1, 1);
  EXPECT_EQ(GetPixel(440, 240), 0);
  EXPECT_EQ(sim.LastPlotted[1].Column[0], OffScreenColumn);
  MoveTo(-10, 10);
  PlotParticle(sim, frame, 1, 1);
  EXPECT_EQ(GetPixel(260, 180), 13);
}

TEST_F(RunScreenTest, TailsKeepTheTrack) {
  sim.Run.DisplayOfParticles = DisplayMode::Tails;
  MoveTo(10, 0);
  PlotParticle(sim, frame, 1, 1);
  MoveTo(20, 0);
  PlotParticle(sim, frame, 1, 1);
  EXPECT_EQ(GetPixel(380, 240), 13);
  EXPECT_EQ(GetPixel(440, 240), 13);
  EXPECT_EQ(sim.LastPlotted[1].Column[0], OffScreenColumn);
}

TEST_F(RunScreenTest, NothingIsDrawnUnderTheAxesDisc) {
  for (DisplayMode mode : {DisplayMode::Points, DisplayMode::Tails}) {
    sim.Run.DisplayOfParticles = mode;
    MoveTo(-45, 30);  // projects to (50, 60), inside the disc
    PlotParticle(sim, frame, 1, 1);
    EXPECT_FALSE(AnyPixel(0, 0, 110, 110, 13)) << static_cast<int>(mode);
  }
}

TEST_F(RunScreenTest, AxesFromTheirEnds) {
  PutPixel(51, 100, 13);  // inside the disc: erased by the redraw
  PutPixel(51, 103, 13);  // outside it
  DrawAxes(frame, sim.View);
  EXPECT_EQ(GetPixel(51, 100), 0);
  EXPECT_EQ(GetPixel(51, 103), 13);
  // At the start the X axis runs from (77, 47) to (17, 47), Y from (47, 17)
  // to (47, 77), and Z, seen end on, is the single point (47, 47).
  for (int x : {17, 30, 60, 77}) EXPECT_EQ(GetPixel(x, 47), 7) << x;
  for (int y : {17, 30, 60, 77}) EXPECT_EQ(GetPixel(47, y), 7) << y;
  EXPECT_EQ(GetPixel(78, 47), 0);
  EXPECT_TRUE(AnyPixel(79, 49, 86, 56, 2));  // "X" at the + end + 2
  EXPECT_TRUE(AnyPixel(49, 19, 56, 26, 2));  // "Y"
  EXPECT_TRUE(AnyPixel(49, 49, 56, 56, 2));  // "Z"
  EXPECT_EQ(GetColor(), 7);

  TurnScene(sim, AxisZ, 90);  // +X turns to +Y, +Y to -X
  DrawAxes(frame, sim.View);
  EXPECT_FALSE(AnyPixel(79, 49, 86, 56, 2));  // no label at the old +X end
  EXPECT_TRUE(AnyPixel(49, 19, 56, 26, 2));   // "X" at the top
  EXPECT_TRUE(AnyPixel(19, 49, 26, 56, 2));   // "Y" at the left
}

TEST_F(RunScreenTest, FixedLayout) {
  DrawRunScreen(frame, sim.View);
  for (int y = 470; y <= 476; ++y) {
    EXPECT_EQ(GetPixel(30, y), 7);
    EXPECT_EQ(GetPixel(90, y), 7);
  }
  for (int x = 30; x <= 90; ++x) EXPECT_EQ(GetPixel(x, 473), 7);
  EXPECT_TRUE(AnyPixel(118, 470, 149, 477, 7));  // "10.0"
  EXPECT_FALSE(AnyPixel(100, 470, 117, 479, 7));
  EXPECT_TRUE(AnyPixel(156, 470, 179, 477, 7));  // "kpc"
  EXPECT_TRUE(AnyPixel(320, 1, 423, 8, 7));      // "million years"
  EXPECT_TRUE(AnyPixel(17, 47, 77, 47, 7));      // the axes
}

TEST_F(RunScreenTest, ValuesAreBlankedBeforeTheyAreWritten) {
  ShowElapsedTime(frame, "12345");
  EXPECT_TRUE(AnyPixel(299, 1, 314, 8, 7));
  ShowElapsedTime(frame, "7");
  EXPECT_FALSE(AnyPixel(283, 1, 315, 7, 7));
  EXPECT_TRUE(AnyPixel(275, 1, 282, 8, 7));

  sim.View.Zoom = 0.002f;
  ShowScaleValue(frame, sim.View.Zoom);  // "5000" from column 118
  sim.View.Zoom = 0.02f;
  ShowScaleValue(frame, sim.View.Zoom);  // "500" from column 126
  EXPECT_FALSE(AnyPixel(100, 470, 125, 479, 7));
  EXPECT_TRUE(AnyPixel(126, 470, 149, 477, 7));
}

TEST_F(RunScreenTest, PlotAllTakesGalaxy2First) {
  // Two particles on one pixel in points mode: the one plotted last shows.
  sim.Run.Galaxy[2].ParticleCount = 1;
  sim.Run.Galaxy[2].Color = 10;
  MoveTo(10, 0);
  sim.Particles[2].X[0] = 10, sim.Particles[2].Y[0] = 0, sim.Particles[2].Z[0] = 0;
  PlotAllParticles(sim, frame);
  EXPECT_EQ(GetPixel(380, 240), 13);
}

}  // namespace
}  // namespace kd
