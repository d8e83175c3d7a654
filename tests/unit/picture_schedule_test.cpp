// The engine's picture schedule takes the menus' sequence steps.
#include <gtest/gtest.h>

#include "app/pictures/sequence.h"
#include "engine/picture_schedule.h"

namespace kd {
namespace {

TEST(PictureSchedule, TakesTheMenusSequenceSteps) {
  for (int steps : {-3, 0, 1, 2, 7, 100, 1968, 32767})
    for (int n : {0, 1, 2, 3, 10, 99})
      for (int k = -1; k <= n + 1; ++k)
        ASSERT_EQ(ScheduledPictureStep(k, n, steps), SequencePictureStep(k, n, steps))
            << k << " of " << n << " over " << steps;
  EXPECT_EQ(ScheduledPictureStep(1, 3, 1968), 1);
  EXPECT_EQ(ScheduledPictureStep(3, 3, 1968), 1968);
}

}  // namespace
}  // namespace kd
