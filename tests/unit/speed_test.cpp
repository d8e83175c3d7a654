// The emulated machine's speed keys and the window's title: steps of about
// 25% within 1..32767, the status of a run, and a notice that runs out.
#include <gtest/gtest.h>

#include "app/session.h"
#include "app/speed.h"
#include "app/window_status.h"
#include "platform/window_title.h"

namespace kd {
namespace {

TEST(Speed, KeysStepByAboutAQuarterWithinTheRange) {
  const struct {
    int16_t index, faster, slower;
  } cases[] = {
      {1000, 1250, 800}, {1250, 1563, 1000},    {1563, 1954, 1250},
      {1, 2, 1},  // the lowest: faster by at least one, never below 1
      {3, 4, 2},         {32767, 32767, 26214}, {30000, 32767, 24000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FasterIndex(c.index), c.faster) << c.index;
    EXPECT_EQ(SlowerIndex(c.index), c.slower) << c.index;
  }
}

TEST(Speed, TheKeysChangeTheIndexInMemoryAndTheTitle) {
  session.PerformanceIndex = 1000;
  session.LoadedFileName = "PROGRADE.SIM";
  session.Phase = RunPhase::Running;
  session.Sim.Run.StepCounter = 12;
  session.Sim.Run.NumberOfSteps = 1968;
  for (int i = 0; i < 3; ++i) ChangeSpeed(SpeedKey::Faster);
  EXPECT_EQ(session.PerformanceIndex, 1954);
  EXPECT_EQ(ProgramStatusText(), "Kosmodyn - PROGRADE.SIM - step 12 of 1968 - speed 195%");
  ChangeSpeed(SpeedKey::ToggleUnpaced);
  EXPECT_EQ(ProgramStatusText(), "Kosmodyn - PROGRADE.SIM - step 12 of 1968 - max");
  ChangeSpeed(SpeedKey::Slower);  // slower or faster ends "max"
  EXPECT_FALSE(session.Unpaced);
  EXPECT_EQ(session.PerformanceIndex, 1563);
  session.Phase = RunPhase::Paused;
  EXPECT_EQ(ProgramStatusText(), "Kosmodyn - PROGRADE.SIM - paused - speed 156%");
  session.Phase = RunPhase::Finished;
  EXPECT_EQ(ProgramStatusText(), "Kosmodyn - PROGRADE.SIM - finished: press a key - speed 156%");
  session.Phase = RunPhase::None;
  session.LoadedFileName.clear();
  EXPECT_EQ(ProgramStatusText(), "Kosmodyn");
  session.PerformanceIndex = 1000;
}

TEST(WindowTitle, ANoticeFollowsTheStatusForAFewSeconds) {
  WindowTitle title;
  EXPECT_EQ(title.TextAt(0), "Kosmodyn");
  title.SetStatus("Kosmodyn - A.SIM");
  const uint64_t version = title.Version();
  title.SetStatus("Kosmodyn - A.SIM");
  EXPECT_EQ(title.Version(), version);  // the same text is no change
  title.ShowNotice("saved 22061534.PCX", 1000);
  EXPECT_EQ(title.TextAt(1000), "Kosmodyn - A.SIM - saved 22061534.PCX");
  EXPECT_EQ(title.NoticeEndMs(), 1000 + WindowTitle::NoticeMs);
  EXPECT_EQ(title.TextAt(1000 + WindowTitle::NoticeMs - 1), "Kosmodyn - A.SIM - saved 22061534.PCX");
  EXPECT_EQ(title.TextAt(1000 + WindowTitle::NoticeMs), "Kosmodyn - A.SIM");
}

}  // namespace
}  // namespace kd
