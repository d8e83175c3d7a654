// The performance index measured from the length of the standard run.
#include <gtest/gtest.h>

#include "app/calibration.h"
#include "app/pictures/parametering.h"
#include "engine/parameters.h"

namespace kd {
namespace {

TEST(Calibration, IndexFromTheMeasuredTime) {
  const struct {
    double seconds;
    int16_t index;
  } cases[] = {
      {118.64, 1000}, {237.28, 500},  {59.32, 2000},  {0.1, 1000},
      {0.05, 1000},   {120000, 1000}, {200000, 1000}, {-5, 1000},  // the fallback
      {1.0, 32767},  // would be 118640: limited to what the 16-bit index holds
      {3.63, 32683},
  };
  for (const auto& c : cases) EXPECT_EQ(PerformanceIndexFor(c.seconds), c.index) << c.seconds;
}

TEST(Calibration, ElapsedSecondsFromTheTwoTimesOfDay) {
  session.RunStartTime = {23, 59, 58, 50};
  session.RunEndTime = {23, 59, 59, 75};
  EXPECT_NEAR(ElapsedRunSeconds(), 1.25, 1e-9);
  session.RunEndTime = {0, 0, 1, 0};  // past midnight: negative, which gives the fallback
  EXPECT_LT(ElapsedRunSeconds(), 0);
  EXPECT_EQ(PerformanceIndexFor(ElapsedRunSeconds()), 1000);
}

TEST(Calibration, StandardSetHas232ParticlesAnd5000Steps) {
  session.Parameters = DefaultParameters();
  WriteStandardParameters();
  EXPECT_EQ(session.Parameters.NumberOfSteps, 5000);
  EXPECT_EQ(session.Parameters.Galaxy[1].ParticlesRandom + session.Parameters.Galaxy[2].ParticlesRandom, 232);
  EXPECT_EQ(session.Parameters.Galaxy[2].PositionX, -session.Parameters.Galaxy[1].PositionX);
  EXPECT_EQ(session.Parameters.Galaxy[2].AngleX, 120);
  EXPECT_EQ(session.Parameters.Galaxy[2].Color, 14);
  EXPECT_EQ(session.Parameters.Galaxy[2].NumberOfRings, 6);
  session.Parameters = DefaultParameters();
}

}  // namespace
}  // namespace kd
