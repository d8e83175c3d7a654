/*
 * Checks how the scene is turned, shifted, centred, zoomed and projected onto the 640x480 screen.
 * Turning, shifting and centring rewrite the stored coordinates of particles and cores, while zoom
 * and perspective are settings in View that ProjectPoint applies when it maps a point to a column
 * and row. The fixture keeps one particle per galaxy, so a test sets a few coordinates, calls an
 * operation and reads the result back from sim. Because the operations change the scene in place,
 * tests that loop over cases set up afresh what they are about to check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/construction.h"
#include "engine/parameters.h"
#include "engine/view.h"
#include "engine/run_screen.h"
#include "engine/simulation.h"

namespace kd {
namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A positive angle turns the first coordinate towards the second: p' = p cos - q sin and q' = p
// sin + q cos. For (0, 2) and a quarter turn this gives (-2, 0).
TEST(RotatePairTest, QuarterTurns) {
  struct Case {
    const char* Name;
    float P, Q, Theta;
    float ExpectP, ExpectQ;
  };
  // Rounded to float, a quarter turn misses pi/2 by about 4e-8, so zeros come out as tiny values
  // and the checks need a tolerance.
  const float quarter = static_cast<float>(std::numbers::pi / 2);
  const Case cases[] = {
      {"+p to +q", 1, 0, quarter, 0, 1},      {"p = 0, q > 0", 0, 2, quarter, -2, 0},
      {"p = 0, q < 0", 0, -2, quarter, 2, 0}, {"p < 0", -3, 0, quarter, 0, -3},
      {"origin stays", 0, 0, quarter, 0, 0},  {"back by a negative angle", 0, 1, -quarter, 1, 0},
  };
  for (const Case& c : cases) {
    float p = c.P, q = c.Q;
    RotatePair(c.Theta, p, q);
    EXPECT_NEAR(p, c.ExpectP, 1e-6) << c.Name;
    EXPECT_NEAR(q, c.ExpectQ, 1e-6) << c.Name;
  }
  // The origin must stay exactly zero at other angles too, so no tolerance here.
  float p = 0, q = 0;
  RotatePair(1.0f, p, q);
  EXPECT_EQ(p, 0.0f);
  EXPECT_EQ(q, 0.0f);
}

// A scene of one particle per galaxy, the two cores and the axis ends.
class SceneTest : public ::testing::Test {
 protected:
  // Galaxies are numbered from 1. RunCompleted is cleared because turning treats particle
  // velocities differently once a run is over, and zoom 1 without perspective gives the plain
  // scale of 6 pixels a unit.
  void SetUp() override {
    for (int g = 1; g <= 2; ++g) {
      GalaxyState& c = sim.Run.Galaxy[g];
      c = GalaxyState{};
      c.ParticleCount = 1;
      c.Color = 15;
    }
    ResetLastPlotted(sim);
    ResetAxisEnds(sim.View);
    sim.Run.RunCompleted = false;
    sim.Run.DisplayOfParticles = DisplayMode::Points;
    sim.View.Zoom = 1;
    sim.View.Perspective = false;
  }
  void SetParticle(int g, float x, float y, float z, float vx, float vy, float vz) {
    // The set is const but its members point to the particle arrays, so these writes do change the
    // simulation.
    const ParticleSet& p = sim.Particles[g];
    p.X[0] = x, p.Y[0] = y, p.Z[0] = z, p.VX[0] = vx, p.VY[0] = vy, p.VZ[0] = vz;
  }
  // Velocity and acceleration are the position's components in rotated order, so one call gives
  // three different vectors. For (1, 0, 0) the velocity is (0, 1, 0) and the acceleration (0, 0,
  // 1), one along each axis.
  void SetCore(int g, float x, float y, float z) {
    GalaxyState& c = sim.Run.Galaxy[g];
    c.PositionX = x, c.PositionY = y, c.PositionZ = z;
    c.VelocityX = z, c.VelocityY = x, c.VelocityZ = y;
    c.AccelerationX = y, c.AccelerationY = z, c.AccelerationZ = x;
  }
  void ExpectPosition(int g, float x, float y, float z, float tolerance) {
    EXPECT_NEAR(sim.Particles[g].X[0], x, tolerance) << "galaxy " << g;
    EXPECT_NEAR(sim.Particles[g].Y[0], y, tolerance) << "galaxy " << g;
    EXPECT_NEAR(sim.Particles[g].Z[0], z, tolerance) << "galaxy " << g;
  }

  Simulation sim;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480);
  // Draws into pixels without owning it, so pixels must stay declared before it and must not be
  // resized.
  const raster::IndexedFrame frame{pixels.data(), 640, 480};
};

TEST_F(SceneTest, FourQuarterTurnsComeBack) {
  for (Axis axis : {AxisX, AxisY, AxisZ}) {
    SetParticle(1, 1.5f, -2.25f, 3.75f, 0.1f, 0.2f, -0.3f);
    SetParticle(2, -7, 11, 0.5f, 0, 0, 0);
    SetCore(1, 22, -3, 4);
    SetCore(2, -20.5f, 1, -2);
    // Reset for each axis, so rounding errors from the previous axis don't add up in the ends.
    ResetAxisEnds(sim.View);
    for (int i = 0; i < 4; ++i) TurnScene(sim, axis, 90);
    ExpectPosition(1, 1.5f, -2.25f, 3.75f, 1e-5);
    ExpectPosition(2, -7, 11, 0.5f, 1e-5);
    EXPECT_NEAR(sim.Particles[1].VZ[0], -0.3f, 1e-6);
    EXPECT_NEAR(sim.Run.Galaxy[1].PositionX, 22, 1e-5);
    EXPECT_NEAR(sim.Run.Galaxy[2].AccelerationX, 1, 1e-5);
    // Entries 0, 2 and 4 are the positive ends of X, Y and Z, each 30 units from the origin.
    EXPECT_NEAR(sim.View.AxisEnds[4].Z, 30, 1e-5);
  }
}

// Particles, cores and axis ends must share one direction of rotation, or the picture would come
// apart. The single quarter turn shows the sign, which four turns would hide.
TEST_F(SceneTest, TurnsEveryVectorInTheSameSense) {
  SetParticle(2, 1, 0, 0, 1, 0, 0);
  SetCore(1, 1, 0, 0);
  TurnScene(sim, AxisZ, 90);  // +X towards +Y
  ExpectPosition(2, 0, 1, 0, 1e-6);
  EXPECT_NEAR(sim.Particles[2].VY[0], 1, 1e-6);
  EXPECT_NEAR(sim.Run.Galaxy[1].PositionY, 1, 1e-6);
  EXPECT_NEAR(sim.Run.Galaxy[1].VelocityX, -1, 1e-6);  // (0, 1, 0) turns to -X
  EXPECT_EQ(sim.Run.Galaxy[1].AccelerationZ, 1);       // along the axis: untouched
  EXPECT_NEAR(sim.View.AxisEnds[0].Y, 30, 1e-5);
}

// With the run completed, particle velocities are left as they are while positions, core vectors
// and axis ends still turn. About X, (1, 2, 3) becomes (1, -3, 2), and the core velocity (3, 1, 2)
// gets Y = -2.
TEST_F(SceneTest, AfterTheLastStepVelocitiesStay) {
  SetParticle(1, 1, 2, 3, 4, 5, 6);
  SetCore(1, 1, 2, 3);
  sim.Run.RunCompleted = true;
  TurnScene(sim, AxisX, 90);
  ExpectPosition(1, 1, -3, 2, 1e-6);
  EXPECT_EQ(sim.Particles[1].VX[0], 4);
  EXPECT_EQ(sim.Particles[1].VY[0], 5);
  EXPECT_EQ(sim.Particles[1].VZ[0], 6);
  EXPECT_NEAR(sim.Run.Galaxy[1].PositionY, -3, 1e-6);
  EXPECT_NEAR(sim.Run.Galaxy[1].VelocityY, -2, 1e-6);  // core vectors still turn
  EXPECT_NEAR(sim.View.AxisEnds[2].Z, 30, 1e-5);
}

// Showing a plane is a cyclic swap of axes: for YZ, the old Y goes across, Z goes up and X becomes
// the depth, so (1, 2, 3) turns into (2, 3, 1). Velocities follow, since the run isn't completed.
TEST_F(SceneTest, ShownPlane) {
  struct Case {
    kd::Plane Plane;
    float X, Y, Z;
  };
  const Case cases[] = {{kd::Plane::XY, 1, 2, 3}, {kd::Plane::YZ, 2, 3, 1}, {kd::Plane::ZX, 3, 1, 2}};
  for (const Case& c : cases) {
    SetParticle(1, 1, 2, 3, 1, 2, 3);
    ApplyShownPlane(sim, c.Plane);
    ExpectPosition(1, c.X, c.Y, c.Z, 1e-5);
    EXPECT_NEAR(sim.Particles[1].VX[0], c.X, 1e-5) << static_cast<int>(c.Plane);
  }
}

// In parallel view the column is 320 + 6 * zoom * x and the row 240 - 6 * zoom * y, so x = 10, y =
// -5 at zoom 2 lands on (440, 300). Perspective multiplies both offsets by 133.5 / (133.5 - z),
// which is 2 at z = 66.75. Column 640 and row 480 lie just off the screen and mean "not shown".
TEST_F(SceneTest, Projection) {
  struct Case {
    const char* Name;
    float Zoom;
    bool Perspective;
    float X, Y, Z;
    int Column, Row;
  };
  // One coordinate out of range replaces only itself: x = 54 would be column 644 and gives 640
  // with row 240 intact. Points at or behind the observer, under the axes disc, or with an
  // unusable zoom lose both. An infinite zoom fails even at the origin, because infinity times 0
  // is NaN.
  const Case cases[] = {
      {"origin", 1, false, 0, 0, 0, 320, 240},
      {"x = 50", 1, false, 50, 0, 0, 620, 240},
      {"x = -50", 1, false, -50, 0, 0, 20, 240},
      {"x = 54", 1, false, 54, 0, 0, 640, 240},
      {"y = 38", 1, false, 0, 38, 0, 320, 12},
      {"y = 38.1", 1, false, 0, 38.1f, 0, 320, 480},
      {"y = -38", 1, false, 0, -38, 0, 320, 468},
      {"zoom 2", 2, false, 10, -5, 0, 440, 300},
      {"zoom 2, x = 27", 2, false, 27, 0, 0, 640, 240},
      {"under the axes disc at (104, 52)", 1, false, -36, 31.333334f, 0, 640, 480},
      {"beside the disc at (105, 52)", 1, false, -35.833332f, 31.333334f, 0, 105, 52},
      {"corner outside the disc at (0, 12)", 1, false, -53.333332f, 38, 0, 0, 12},
      {"parallel ignores z", 1, false, 10, 0, 100, 380, 240},
      {"perspective: twice as far out at z = 66.75", 1, true, 10, 5, 66.75f, 440, 180},
      {"perspective: at the observer", 1, true, 0, 0, 133.5f, 640, 480},
      {"perspective: behind the observer", 1, true, 0, 0, 500, 640, 480},
      {"perspective: far behind the screen", 1, true, 10, 0, -133.5f, 350, 240},
      {"NaN", 1, false, NaN, 0, 0, 640, 240},
      {"NaN in perspective", 1, true, 0, 0, NaN, 640, 480},
      {"infinity", 1, false, 0, -Inf, 0, 320, 480},
      {"zoom 0 from a file, point behind the observer", 0, true, 0, 0, 200, 640, 480},
      {"zoom 0 from a file, finite point", 0, false, 1e30f, 0, 0, 320, 240},
      {"infinite zoom from a file", Inf, false, 0, 0, 0, 640, 480},
      {"NaN zoom from a file", NaN, false, 0, 0, 0, 640, 480},
  };
  for (const Case& c : cases) {
    sim.View.Zoom = c.Zoom;
    sim.View.Perspective = c.Perspective;
    int16_t column = 0, row = 0;
    ProjectPoint(sim.View, c.X, c.Y, c.Z, column, row);
    EXPECT_EQ(column, c.Column) << c.Name;
    EXPECT_EQ(row, c.Row) << c.Name;
  }
}

TEST_F(SceneTest, ZoomLimits) {
  struct Case {
    bool In;
    float From, To;
  };
  const Case cases[] = {{true, 1, 1.04f},  {true, 99, 100},         {true, 100, 100},
                        {false, 1, 0.96f}, {false, 0.002f, 0.002f}, {false, 0.00208f, 0.002f}};
  for (const Case& c : cases) {
    sim.View.Zoom = c.From;
    c.In ? ZoomIn(sim.View) : ZoomOut(sim.View);
    EXPECT_EQ(sim.View.Zoom, c.To) << (c.In ? "in from " : "out from ") << c.From;
  }
}

// The shift is divided by the zoom, so a key press moves the picture equally far on screen at each
// zoom. Down at zoom 2 moves Y by 0.02 * 53.4 = 1.068 units, half of what zoom 1 would give.
TEST_F(SceneTest, ShiftMovesCoresAndParticles) {
  struct Case {
    ShiftDirection Direction;
    float Zoom, DX, DY;
  };
  const Case cases[] = {
      {ShiftLeft, 1, 0.04f * 38, 0},
      {ShiftRight, 1, -0.04f * 38, 0},
      {ShiftUp, 1, 0, -0.04f * 53.4f},
      {ShiftDown, 2, 0, 0.02f * 53.4f},
  };
  for (const Case& c : cases) {
    sim.View.Zoom = c.Zoom;
    SetParticle(1, 1, 2, 3, 0, 0, 0);
    SetParticle(2, 4, 5, 6, 0, 0, 0);
    SetCore(1, 7, 8, 9);
    SetCore(2, 0, 0, 0);
    ShiftView(sim, c.Direction, frame);
    ExpectPosition(1, 1 + c.DX, 2 + c.DY, 3, 1e-5);
    ExpectPosition(2, 4 + c.DX, 5 + c.DY, 6, 1e-5);
    EXPECT_NEAR(sim.Run.Galaxy[1].PositionX, 7 + c.DX, 1e-5);
    EXPECT_NEAR(sim.Run.Galaxy[2].PositionY, c.DY, 1e-5);
    EXPECT_EQ(sim.Run.Galaxy[1].VelocityX, 9);  // velocities are not shifted
    // The axis ends show directions, not places, so a shift leaves them alone.
    EXPECT_EQ(sim.View.AxisEnds[0].X, 30);
    // Each particle is plotted at its new place.
    int16_t column, row;
    // LastPlotted must match the shifted position; a stale entry would no longer say where the
    // particle's dot is.
    ProjectPoint(sim.View, sim.Particles[2].X[0], sim.Particles[2].Y[0], sim.Particles[2].Z[0], column, row);
    EXPECT_EQ(sim.LastPlotted[2].Column[0], column);
    EXPECT_EQ(sim.LastPlotted[2].Row[0], row);
  }
}

// The midpoint of the cores is (5, 1, 4), which is subtracted from everything: core 1's Y goes
// from 4 to 3 and core 2's Z from 6 to 2. The particle sits on the midpoint, so it ends at the
// origin and is plotted in the screen's centre, (320, 240).
TEST_F(SceneTest, CentreMovesTheCoresMidpointToTheOrigin) {
  SetCore(1, -20, 4, 2);
  SetCore(2, 30, -2, 6);
  SetParticle(1, 5, 1, 4, 0, 0, 0);
  CentreView(sim, frame);
  EXPECT_FLOAT_EQ(sim.Run.Galaxy[1].PositionX + sim.Run.Galaxy[2].PositionX, 0);
  EXPECT_FLOAT_EQ(sim.Run.Galaxy[1].PositionY, 3);
  EXPECT_FLOAT_EQ(sim.Run.Galaxy[2].PositionZ, 2);
  ExpectPosition(1, 0, 0, 0, 1e-6);
  EXPECT_EQ(sim.LastPlotted[1].Column[0], 320);
  EXPECT_EQ(sim.LastPlotted[1].Row[0], 240);
}

}  // namespace
}  // namespace kd
