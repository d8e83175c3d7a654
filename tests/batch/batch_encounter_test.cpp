// Steps taken together where no picture needs the particles (StepTo) leave
// the pictures and bits of single steps: points, whose places of a wanted
// step are erased again, and tails, which plot every step; on one thread
// and several.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "batch/encounter.h"
#include "batch/sim_file.h"

namespace {

using kd::batch::Encounter;
using kd::batch::RunSettings;

std::vector<uint8_t> ScreenBytes(const Encounter& run) {
  const kd::raster::IndexedFrame& frame = run.Screen();
  return std::vector<uint8_t>(frame.Pixels, frame.Pixels + static_cast<size_t>(frame.Width) * frame.Height);
}

TEST(BatchEncounter, StepsTakenTogetherLeaveTheSamePictures) {
  const kd::batch::SimFile file = kd::batch::ReadSimFile(std::string(KD_RUN_DIR) + "/PROGRADE.SIM");
  const auto wanted = [](int step) { return step % 37 == 0 || step == 38 || step == 120; };
  for (const kd::DisplayMode display : {kd::DisplayMode::Points, kd::DisplayMode::Tails})
    for (const int threads : {1, 3}) {
      RunSettings settings;
      settings.Parameters = file.Parameters;
      settings.Parameters.DisplayOfParticles = display;
      settings.Parameters.NumberOfSteps = 120;
      settings.Zoom = file.Zoom;
      settings.Threads = threads;
      settings.ParticlesPerGalaxy = 20000;
      Encounter single(settings, wanted), together(settings, wanted);
      while (!single.Done()) {
        single.Step();
        if (!wanted(single.StepCounter())) continue;
        together.StepTo(single.StepCounter());
        ASSERT_EQ(together.StepCounter(), single.StepCounter());
        EXPECT_TRUE(ScreenBytes(together) == ScreenBytes(single))
            << "step " << single.StepCounter() << (display == kd::DisplayMode::Points ? " points" : " tails") << ", "
            << threads;
        EXPECT_EQ(together.CoreSeparation(), single.CoreSeparation());
      }
    }
}

}  // namespace
