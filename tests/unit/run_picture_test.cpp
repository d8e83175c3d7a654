// The recorded run picture against the menus' way of drawing a run: every
// step plotted (StepAndPlot) and the elapsed time shown after it. At the
// wanted steps the frames are equal byte for byte, whatever the schedule,
// display, plane, distance or zoom; other sizes keep the same view, scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/construction.h"
#include "engine/density_picture.h"
#include "engine/parameters.h"
#include "engine/picture_geometry.h"
#include "engine/random_stream.h"
#include "engine/run_picture.h"
#include "engine/run_screen.h"
#include "engine/simulation.h"
#include "engine/step_threads.h"
#include "engine/stepping.h"
#include "engine/view.h"
#include "raster/palette.h"

namespace kd {
namespace {

struct Case {
  std::string Name;
  DisplayMode Display = DisplayMode::Points;
  DistributionKind Distribution = DistributionKind::Random;
  ObserverDistance Distance = ObserverDistance::Great;
  kd::Plane Plane = kd::Plane::XY;
  float Zoom = 1.0f;
  int Steps = 400;
  std::set<int> Wanted;  // empty: the last step only
};

std::unique_ptr<Simulation> Prepared(const Case& c, uint64_t seed) {
  SimulationParameters set = DefaultParameters();
  set.DisplayOfParticles = c.Display;
  set.Distribution = c.Distribution;
  set.DistanceOfObserver = c.Distance;
  set.ShownPlane = c.Plane;
  set.NumberOfSteps = static_cast<int16_t>(c.Steps);
  if (c.Distribution == DistributionKind::Rings) set.Galaxy[1].NumberOfRings = set.Galaxy[2].NumberOfRings = 12;
  auto sim = std::make_unique<Simulation>();
  PrepareRunState(sim->Run, set, 1000);
  PrepareRunView(*sim, c.Zoom);
  RandomStream stream(seed);
  BuildGalaxies(*sim, std::ref(stream));
  return sim;
}

std::vector<uint8_t> Pixels(const raster::IndexedFrame& f) {
  return {f.Pixels, f.Pixels + static_cast<size_t>(f.Width) * f.Height};
}

// The menus' run, as IntegrateRun draws it, with the frames of the wanted steps.
std::vector<std::vector<uint8_t>> MenusFrames(const Case& c, const std::set<int>& wanted) {
  auto sim = Prepared(c, 11);
  std::vector<uint8_t> pixels(640 * 480, 0);
  const raster::IndexedFrame frame{pixels.data(), 640, 480};
  ApplyShownPlane(*sim, sim->Run.ShownPlane);
  ResetLastPlotted(*sim);
  DrawRunScreen(frame, sim->View);
  std::vector<std::vector<uint8_t>> frames;
  for (int step = 1; step <= c.Steps; ++step) {
    StepAndPlot(*sim, frame);
    ShowElapsedTime(frame, ElapsedTimeText(sim->Run.Step, sim->Run.StepCounter));
    if (wanted.count(step)) frames.push_back(pixels);
  }
  return frames;
}

TEST(RunPicture, WantedFramesAreTheMenusRunScreen) {
  const std::vector<Case> cases = {
      {"points, final frame",
       DisplayMode::Points,
       DistributionKind::Random,
       ObserverDistance::Great,
       Plane::XY,
       1.0f,
       400,
       {}},
      {"points, every 37 and neighbours",
       DisplayMode::Points,
       DistributionKind::Random,
       ObserverDistance::Great,
       Plane::XY,
       1.0f,
       400,
       {1, 2, 37, 74, 75, 76, 111, 399, 400}},
      {"tails",
       DisplayMode::Tails,
       DistributionKind::Random,
       ObserverDistance::Great,
       Plane::XY,
       1.0f,
       300,
       {50, 51, 300}},
      {"rings, plane yz",
       DisplayMode::Points,
       DistributionKind::Rings,
       ObserverDistance::Great,
       Plane::YZ,
       1.0f,
       300,
       {100, 300}},
      {"plane zx, small distance",
       DisplayMode::Points,
       DistributionKind::Random,
       ObserverDistance::Small,
       Plane::ZX,
       1.0f,
       300,
       {150, 300}},
      {"zoomed in",
       DisplayMode::Points,
       DistributionKind::Random,
       ObserverDistance::Great,
       Plane::XY,
       3.5f,
       300,
       {120, 300}},
      {"zoomed out, tails",
       DisplayMode::Tails,
       DistributionKind::Random,
       ObserverDistance::Small,
       Plane::XY,
       0.2f,
       200,
       {200}},
  };
  for (const Case& c : cases) {
    const std::set<int> wanted = c.Wanted.empty() ? std::set<int>{c.Steps} : c.Wanted;
    const std::vector<std::vector<uint8_t>> expected = MenusFrames(c, wanted);
    for (int threads : {1, 3}) {
      auto sim = Prepared(c, 11);
      StepThreads stepper(threads);
      RunPicture picture(*sim, MakePictureGeometry(640, 480, FollowTarget::None), FollowTarget::None,
                         [&wanted](int step) { return wanted.count(step) > 0; });
      size_t next = 0;
      for (int step = 1; step <= c.Steps; ++step) {
        stepper.Step(*sim);
        picture.AfterStep(*sim);
        if (wanted.count(step)) {
          const std::vector<uint8_t> got = Pixels(picture.Frame());
          const auto& want = expected[next++];
          size_t differing = 0;
          for (size_t i = 0; i < got.size(); ++i) differing += got[i] != want[i];
          EXPECT_EQ(differing, 0u) << c.Name << ", step " << step << ", " << threads << " threads";
        }
      }
    }
  }
}

TEST(RunPicture, AnySizeGivesTheFramesOfPlottingEveryStep) {
  // The shortcut against plotting in full at every step, at a size that is
  // not the run screen and with the view following the centre of mass.
  for (FollowTarget follow : {FollowTarget::None, FollowTarget::Centre}) {
    Case c{"large", DisplayMode::Points, DistributionKind::Random, ObserverDistance::Great, Plane::XY, 1.0f, 250, {}};
    auto everyStep = Prepared(c, 5);
    auto some = Prepared(c, 5);
    const PictureGeometry g = MakePictureGeometry(1000, 700, follow);
    const std::set<int> wanted = {3, 4, 90, 250};
    RunPicture full(*everyStep, g, follow, [](int) { return true; });
    RunPicture shortcut(*some, g, follow, [&wanted](int step) { return wanted.count(step) > 0; });
    for (int step = 1; step <= c.Steps; ++step) {
      Step(*everyStep), Step(*some);
      full.AfterStep(*everyStep), shortcut.AfterStep(*some);
      if (wanted.count(step)) {
        EXPECT_TRUE(Pixels(full.Frame()) == Pixels(shortcut.Frame())) << "step " << step;
      }
    }
  }
}

TEST(RunPicture, LargerPicturesShowTheSameRegionScaled) {
  const PictureGeometry menus = MakePictureGeometry(640, 480, FollowTarget::None);
  const PictureGeometry big = MakePictureGeometry(1920, 1080, FollowTarget::None);
  EXPECT_DOUBLE_EQ(big.Scale, 2.25);
  EXPECT_EQ(big.TextSize, 2);
  EXPECT_FALSE(big.MenusScreen);
  ViewState view;
  const Projection p = CurrentProjection(view);
  int compared = 0;
  for (float x = -50; x <= 50; x += 3.7f)
    for (float y = -35; y <= 35; y += 2.9f) {
      int16_t c1, r1, c2, r2;
      ProjectOnPicture(menus, p, x, y, 0, c1, r1);
      ProjectOnPicture(big, p, x, y, 0, c2, r2);
      if (c1 == 640) continue;  // off the run screen (or under its axes)
      ASSERT_LT(c2, 1920) << x << "," << y;
      EXPECT_NEAR(c2 - 960, (c1 - 320) * 2.25, 2.25) << x << "," << y;
      EXPECT_NEAR(540 - r2, (240 - r1) * 2.25, 2.25) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 500);
}

// The axes' disc hides the same pixels on the run screen and, scaled, on a
// larger picture: its rightmost and lowest pixels too.
TEST(RunPicture, TheAxesHideTheirWholeDiscAtEverySize) {
  const PictureGeometry big = MakePictureGeometry(1280, 960, FollowTarget::None);  // twice the run screen
  ViewState view;
  const Projection p = CurrentProjection(view);
  struct Case {
    float X, Y;
    bool Hidden;
  };
  // Pixel (c, r) of the run screen is x = (c - 320) / 6, y = (240 - r) / 6;
  // on the picture twice as large, the same x and y fall on (2c, 2r).
  const Case cases[] = {
      {(104 - 320) / 6.0f, (240 - 52) / 6.0f, true},   // the disc's rightmost pixel (104, 52)
      {(52 - 320) / 6.0f, (240 - 104) / 6.0f, true},   // its lowest (52, 104)
      {(105 - 320) / 6.0f, (240 - 52) / 6.0f, false},  // just outside
      {(80 - 320) / 6.0f, (240 - 80) / 6.0f, true},
      {(100 - 320) / 6.0f, (240 - 100) / 6.0f, false},  // in the corner of its square, outside the disc
  };
  for (const Case& c : cases) {
    int16_t column, row;
    Project(p, c.X, c.Y, 0, column, row);
    EXPECT_EQ(column == OffScreenColumn, c.Hidden) << c.X << "," << c.Y << " on the run screen";
    ProjectOnPicture(big, p, c.X, c.Y, 0, column, row);
    EXPECT_EQ(column == big.Width, c.Hidden) << c.X << "," << c.Y << " scaled";
  }
}

TEST(Palette, IndexedToRgbShowsTheScreensColours) {
  uint8_t pixels[4] = {0, 7, 13, 15};
  const RgbImage rgb = IndexedToRgb({pixels, 2, 2});
  EXPECT_EQ(rgb.Pixels, (std::vector<uint32_t>{0x000000, 0xAAAAAA, 0xFF55FF, 0xFFFFFF}));
}

TEST(DensityPicture, BrightensWithTheCountAndAddsTheGalaxies) {
  Simulation sim(200);
  PrepareRunState(sim.Run, DefaultParameters(), 1000);
  sim.Run.Galaxy[1].Color = 12;  // light red
  sim.Run.Galaxy[2].Color = 9;   // light blue
  // Galaxy 1: 1 particle at (0, 0), 10 at (10, 0), 100 at (20, 0); galaxy 2:
  // 100 at (20, 0) too and 1 at (-10, 0).
  const auto put = [&sim](int g, int first, int n, float x) {
    for (int i = first; i < first + n; ++i)
      sim.Particles[g].X[i] = x, sim.Particles[g].Y[i] = 0, sim.Particles[g].Z[i] = 0;
  };
  put(1, 0, 1, 0), put(1, 1, 10, 10), put(1, 11, 100, 20);
  put(2, 0, 100, 20), put(2, 100, 1, -10);
  sim.Run.Galaxy[1].ParticleCount = 111;
  sim.Run.Galaxy[2].ParticleCount = 101;
  const PictureGeometry g = MakePictureGeometry(640, 480, FollowTarget::None);
  const RgbImage image = DensityPicture(sim, g);
  ASSERT_EQ(image.Width_px, 640);
  ASSERT_EQ(image.Pixels.size(), 640u * 480u);
  const auto at = [&image](int column) { return image.Pixels[240 * 640 + column]; };
  const auto red = [](uint32_t rgb) { return rgb >> 16 & 255; };
  const auto blue = [](uint32_t rgb) { return rgb & 255; };
  EXPECT_LT(red(at(320)), red(at(380)));  // 1 < 10 particles
  EXPECT_LT(red(at(380)), red(at(440)));  // 10 < 100
  EXPECT_EQ(blue(at(440)), 255u);         // both galaxies at full brightness add up
  EXPECT_EQ(red(at(440)), 255u);
  EXPECT_GT(blue(at(260)), 0u);
  EXPECT_LT(red(at(260)), blue(at(260)));  // galaxy 2 alone: its blue
  size_t lit = 0;
  for (uint32_t p : image.Pixels) lit += p != 0;
  EXPECT_EQ(lit, 4u);
}

}  // namespace
}  // namespace kd
