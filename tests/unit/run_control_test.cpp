// The step loop and the pause with keys and clicks given at chosen steps: how
// a run ends, pauses and goes on, what a key changes, the elapsed time, and
// that stepping allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_choice.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "app/session.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "app/run/run_control.h"
#include "app/speed.h"
#include "engine/view.h"
#include "engine/run_screen.h"
#include "scripted_platform.h"

// Counts every allocation of the test program.
namespace {
std::atomic<long> Allocations{0};
}
void* operator new(std::size_t size) {
  ++Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc: free is its match,
// which GCC cannot see through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kd {
namespace {

// Input given at chosen steps. A key of a running step comes at the step's
// key test, a key typed in a pause and every mouse event at a mouse poll, each
// once the run has done that many steps and the previous event has been taken.
// The platform counts the mouse polls of each step (a pause polls more than once).
struct StepInput {
  using Event = ScriptedPlatform::Event;
  using At = ScriptedPlatform::At;
  static Event Key(int step, int key) { return {key, 0, 0, 0, 0, At::KeyTest, step}; }
  static Event PausedKey(int step, int key) { return {key, 0, 0, 0, 0, At::MousePoll, step}; }
  static Event Mouse(int step, uint16_t kind, uint8_t buttons) {
    return {-1, kind, buttons, 40, 12, At::MousePoll, step};
  }
};

class RunControl : public ::testing::Test {
 protected:
  void SetUp() override {
    input_.Progress = [] { return session.Sim.Run.StepCounter; };
    UseBackend(&input_);
    MouseStart();
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    ASSERT_EQ(InitGraph(driver, mode, ""), 0);
    session.Parameters = DefaultParameters();
    session.Parameters.NumberOfSteps = 20;
    session.AutoStart = false;
    session.Sim.View.Zoom = 1.0f;
  }
  void TearDown() override {
    CloseGraph();
    MouseStop();
    input_.ReleaseAndClear();
    UseBackend(nullptr);
  }

  // A fresh run of the parameter set with the given input.
  void Integrate(std::vector<StepInput::Event> events) {
    input_.Schedule(std::move(events));
    PrepareRun();
    BuildGalaxies(session.Sim, RandomReal);
    IntegrateRun();
  }

  ScriptedPlatform input_;
};

TEST_F(RunControl, RunsToTheLastStepWithoutInput) {
  Integrate({});
  EXPECT_EQ(session.Sim.Run.StepCounter, 20);
  EXPECT_FALSE(session.Sim.Run.StopRequested);
  EXPECT_EQ(input_.MousePollsAt[7], 1);  // one look at the mouse per step
}

TEST_F(RunControl, EnterEscAndTheRightButtonEndTheRunAfterTheirStep) {
  const struct {
    const char* what;
    StepInput::Event event;
  } cases[] = {
      {"Enter", StepInput::Key(3, KeyEnter)},
      {"Esc", StepInput::Key(3, KeyEsc)},
      {"right button", StepInput::Mouse(3, MousePressed, 2)},
  };
  for (const auto& c : cases) {
    Integrate({c.event});
    EXPECT_EQ(session.Sim.Run.StepCounter, 3) << c.what;
    EXPECT_TRUE(session.Sim.Run.StopRequested) << c.what;
    input_.ReleaseAndClear();
  }
}

// Space, or the left button, pauses within the step; the key or click that
// ends the pause lets the run go on to its last step.
TEST_F(RunControl, SpaceAndTheLeftButtonPauseAndTheRunGoesOn) {
  const struct {
    const char* what;
    std::vector<StepInput::Event> events;
  } cases[] = {
      {"Space, Esc", {StepInput::Key(4, KeySpace), StepInput::PausedKey(4, KeyEsc)}},
      {"Space, Enter", {StepInput::Key(4, KeySpace), StepInput::PausedKey(4, KeyEnter)}},
      {"Space, right click",
       {StepInput::Key(4, KeySpace), StepInput::Mouse(4, MousePressed, 2), StepInput::Mouse(4, MouseReleased, 0)}},
      // Released before the pause looks: the pause waits for the next click.
      {"left click, left click",
       {StepInput::Mouse(4, MousePressed, 1), StepInput::Mouse(4, MouseReleased, 0),
        StepInput::Mouse(4, MousePressed, 1), StepInput::Mouse(4, MouseReleased, 0)}},
  };
  for (const auto& c : cases) {
    Integrate(c.events);
    EXPECT_TRUE(input_.AllTaken()) << c.what;
    EXPECT_GE(input_.MousePollsAt[4], 2) << c.what;  // the pause polled
    EXPECT_EQ(session.Sim.Run.StepCounter, 20) << c.what;
    EXPECT_FALSE(session.Sim.Run.StopRequested) << c.what;
  }
}

TEST_F(RunControl, AKeyClearsAutoStartAndAClickDoesNot) {
  session.AutoStart = true;
  Integrate({StepInput::Mouse(2, MousePressed, 2)});
  EXPECT_TRUE(session.AutoStart);
  input_.ReleaseAndClear();
  Integrate({StepInput::Key(2, 'x')});
  EXPECT_FALSE(session.AutoStart);
}

// The default scene lies in the plane z = 0 and stays there unless a turn
// about X (Up) tips it while the run goes on.
TEST_F(RunControl, ATurnKeyTurnsTheSceneBetweenSteps) {
  Integrate({});
  EXPECT_EQ(session.Sim.Run.Galaxy[2].PositionZ, 0.0f);
  Integrate({StepInput::Key(1, 256 + ScanUp)});
  EXPECT_NE(session.Sim.Run.Galaxy[2].PositionZ, 0.0f);
  EXPECT_NE(session.Sim.Particles[1].Z[0], 0.0f);
  EXPECT_EQ(session.Sim.Run.StepCounter, 20);
}

TEST_F(RunControl, ZoomKeysChangeTheZoomRunningAndPaused) {
  Integrate({StepInput::Key(2, '+'), StepInput::Key(5, KeySpace), StepInput::PausedKey(5, '-'),
             StepInput::PausedKey(5, '-'), StepInput::PausedKey(5, KeyEnter)});
  EXPECT_TRUE(input_.AllTaken());
  EXPECT_FLOAT_EQ(session.Sim.View.Zoom, 1.04f * 0.96f * 0.96f);
  EXPECT_EQ(session.Sim.Run.StepCounter, 20);
}

TEST_F(RunControl, AStepCountBelowOneStillEndsTheRun) {
  session.Parameters.NumberOfSteps = 0;  // only a parameter file can hold it
  Integrate({});
  EXPECT_EQ(session.Sim.Run.StepCounter, 1);
}

TEST_F(RunControl, StepsAllocateNothing) {
  session.Parameters.NumberOfSteps = 10;
  PrepareRun();
  BuildGalaxies(session.Sim, RandomReal);
  long before = Allocations;
  IntegrateRun();
  const long shortRun = Allocations - before;
  session.Parameters.NumberOfSteps = 60;
  PrepareRun();
  BuildGalaxies(session.Sim, RandomReal);
  before = Allocations;
  IntegrateRun();
  EXPECT_EQ(Allocations - before, shortRun);  // the same whatever the number of steps
  EXPECT_EQ(session.Sim.Run.StepCounter, 60);
}

// A run charges the emulated machine the duration that the MODEL screen
// predicts, whatever the particles, the display and the distance; so runs
// that differ in their steps differ by the difference of their predictions.
TEST_F(RunControl, ARunChargesItsPredictedDuration) {
  const struct {
    const char* what;
    int16_t steps, random, index;
    DisplayMode display;
    ObserverDistance distance;
  } cases[] = {
      {"the defaults", 1968, 0, 1000, DisplayMode::Points, ObserverDistance::Great},
      {"100 steps of the defaults", 100, 0, 1000, DisplayMode::Points, ObserverDistance::Great},
      {"2 x 5460 in tails", 40, MaxParticles, 1000, DisplayMode::Tails, ObserverDistance::Great},
      {"the small distance at 237%", 200, 0, 2370, DisplayMode::Points, ObserverDistance::Small},
  };
  for (const auto& c : cases) {
    session.Parameters = DefaultParameters();
    session.Parameters.NumberOfSteps = c.steps;
    session.Parameters.DisplayOfParticles = c.display;
    session.Parameters.DistanceOfObserver = c.distance;
    if (c.random > 0) {
      session.Parameters.Distribution = DistributionKind::Random;
      session.Parameters.Galaxy[1].ParticlesRandom = session.Parameters.Galaxy[2].ParticlesRandom = c.random;
    }
    session.PerformanceIndex = c.index;
    input_.ChargedSeconds = 0;
    Integrate({});
    const long double expected = ExpectedDurationSeconds(session.Sim.Run, c.index);
    EXPECT_NEAR(static_cast<double>(input_.ChargedSeconds), static_cast<double>(expected),
                static_cast<double>(expected) * 1e-9)
        << c.what;
  }
  session.PerformanceIndex = 1000;
}

// Ctrl+F12 in the middle of a run: the steps after it cost 1.25 times less.
TEST_F(RunControl, ASpeedKeyChangesTheCostOfTheStepsAfterIt) {
  session.Parameters.NumberOfSteps = 20;
  PrepareRun();
  const long double atIndex1000 = ExpectedDurationSeconds(session.Sim.Run, 1000) / 20;
  InstallSpeedHook(&ChangeSpeed);
  bool pressed = false;
  input_.Progress = [&pressed] {
    if (session.Sim.Run.StepCounter == 10 && !pressed) {
      pressed = true;
      input::RequestSpeedKey(SpeedKey::Faster);
    }
    return session.Sim.Run.StepCounter;
  };
  input_.ChargedSeconds = 0;
  Integrate({});
  InstallSpeedHook(nullptr);
  EXPECT_EQ(session.PerformanceIndex, 1250);
  // Taken at the next poll or charge: ten steps at index 1000 (the eleventh
  // at most in part), the rest at 1250.
  const double charged = static_cast<double>(input_.ChargedSeconds);
  EXPECT_GE(charged, static_cast<double>(atIndex1000 * (10 + 10 / 1.25L)) * (1 - 1e-9));
  EXPECT_LE(charged, static_cast<double>(atIndex1000 * (11 + 9 / 1.25L)) * (1 + 1e-9));
  session.PerformanceIndex = 1000;
}

TEST(ElapsedTime, MillionYearsAsAWholeNumber) {
  const struct {
    float step;
    int steps;
    const char* text;
  } cases[] = {
      {0.4f, 1968, "897"},  // 897.4
      {0.4f, 1, "0"},
      {0.4f, 2, "1"},  // 0.912
      {2.0f, 30000, "68400"},
      {0.01f, 10, "0"},
      {1.0f, 3, "3"},  // 3.42
      // Steps of a parameter file: the field of the run screen holds five characters.
      {3.0e38f, 2, "*****"},  // beyond the range of any integer
      {-3.0e38f, 30000, "*****"},
      {-2.0f, 30000, "*****"},  // -68400
      {-0.2f, 30000, "-6840"},
      {2.9f, 30000, "99180"},
      {3.0f, 30000, "*****"},  // 102600
      {-0.1f, 1, "0"},         // -0.114: no "-0"
  };
  for (const auto& c : cases) EXPECT_EQ(ElapsedTimeText(c.step, c.steps), c.text) << c.step << " x " << c.steps;
}

}  // namespace
}  // namespace kd
