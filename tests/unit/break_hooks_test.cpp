// The signals that end the program as Ctrl+Break does: each only raises the
// break request, which the hooks act on at the next poll.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "platform/console.h"
#include "platform/input.h"
#include "platform/system.h"

namespace kd {
namespace {

// The signal handlers come with the start of the platform.
void StartPlatformOnce() {
  static bool started = false;
  if (started) return;
  setenv("KOSMODYN_PLATFORM", "headless", 1);
  static char name[] = "platform_signals_test";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(PlatformInit(1, argv));
  started = true;
}

TEST(BreakSignals, InterruptTerminateHangUpAndQuitRaiseTheBreakRequest) {
  StartPlatformOnce();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ASSERT_FALSE(input::TakeBreakRequest()) << signal;
    ASSERT_EQ(raise(signal), 0) << signal;  // the default action would end the test here
    EXPECT_TRUE(input::TakeBreakRequest()) << signal;
  }
}

int breaks = 0;

TEST(BreakSignals, HangUpRunsTheBreakHandlerAtTheNextPoll) {
  StartPlatformOnce();
  InstallHooks([] { ++breaks; }, nullptr);
  ASSERT_EQ(raise(SIGHUP), 0);
  EXPECT_EQ(breaks, 0);
  Delay(1);
  EXPECT_EQ(breaks, 1);
  RestoreHooks();
}

}  // namespace
}  // namespace kd
