// The pace of a run on the emulated machine's clock and the blink phases,
// as the window and the page share them.
#include <gtest/gtest.h>

#include <optional>

#include "platform/pacing.h"

namespace kd {
namespace {

using Pace = MachinePace<int64_t, 1>;  // milliseconds, for readable cases

TEST(MachinePace, WorksAheadUpToAFrameThenSleepsToTheFrameOrTheEnd) {
  static_assert(Pace::Frame == 16 && MachinePace<int64_t, 1'000'000>::Frame == 16'666'666);
  static_assert(MachinePace<double, 1>::Frame == 1000.0 / 60);
  struct Case {
    const char* what;
    double chargedSeconds;  // charged at 0 ms
    int64_t now;
    bool toTheEnd, frameWanted;
    int64_t frameDue;
    std::optional<int64_t> wake;
  };
  const Case cases[] = {
      {"done: go on", 0.010, 10, false, true, 5, std::nullopt},
      {"less than a frame ahead, no frame wanted", 0.010, 0, false, false, 0, std::nullopt},
      {"less than a frame ahead, the frame after the work", 0.010, 0, false, true, 12, std::nullopt},
      {"a wanted frame due before the work's end", 0.010, 0, false, true, 8, 8},
      {"to the end: sleep to it", 0.010, 0, true, false, 0, 10},
      {"far ahead: one frame at a time", 0.100, 0, true, false, 0, 16},
      {"far ahead, a frame due sooner", 0.100, 0, false, true, 3, 3},
  };
  for (const Case& c : cases) {
    Pace pace;
    pace.Restart(0);
    pace.Charge(0, c.chargedSeconds);
    EXPECT_EQ(pace.WakeAt(c.now, c.toTheEnd, c.frameWanted, c.frameDue), c.wake) << c.what;
  }
}

TEST(MachinePace, ARunFarBehindGoesOnFromThereAndDelaysAreNoWork) {
  Pace pace;
  pace.Restart(0);
  pace.Charge(1000, 0.010);  // a second late: at most 250 ms are caught up
  EXPECT_EQ(pace.WakeAt(759, true, false, 0), 760);
  EXPECT_EQ(pace.WakeAt(760, true, false, 0), std::nullopt);
  pace.Pause(30);  // the program's own delay moves the machine's clock on
  EXPECT_EQ(pace.WakeAt(780, true, false, 0), 790);
}

TEST(Blink, HalfPeriodsFromTheClocksStart) {
  struct Case {
    int64_t ms;
    bool on;
    int64_t nextEdge;
  };
  const Case cases[] = {{0, true, 267}, {266, true, 267}, {267, false, 534}, {533, false, 534}, {534, true, 801}};
  for (const Case& c : cases) {
    EXPECT_EQ(BlinkPhaseOn(c.ms), c.on) << c.ms;
    EXPECT_EQ(NextBlinkEdgeMs(c.ms), c.nextEdge) << c.ms;
  }
}

}  // namespace
}  // namespace kd
