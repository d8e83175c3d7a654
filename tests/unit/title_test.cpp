// The title screen: drawn while its colours are black, then faded in and out
// through the palette.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/backend_choice.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/vga.h"
#include "app/session.h"
#include "app/title.h"
#include "scripted_platform.h"

namespace kd {
namespace {

// Watches the screen at every delay: the fade is a delay, then a palette.
struct FadeWatcher {
  std::vector<int> Level3;  // the red of colour 3 (the title) at each delay
  bool DotsBeforeFade = false;

  void Watch(ScriptedPlatform& platform) {
    platform.OnDelay = [this](int) {
      if (Level3.empty()) {
        // The first delay comes before the first fade level: all must be black.
        std::vector<uint32_t> shown(640 * 480);
        RenderDisplay(vga::Display, true, shown.data());
        for (uint32_t pixel : shown) DotsBeforeFade |= pixel != 0;
      }
      Level3.push_back(vga::Display.Palette[3][0]);
    };
    // A key once the fade has begun.
    platform.Progress = [this] { return static_cast<int>(Level3.size()); };
    platform.Key(' ', ScriptedPlatform::At::AnyPoll, 1);
  }
};

TEST(TitleScreen, DrawnInBlackThenFadedInAndOut) {
  ScriptedPlatform platform;
  FadeWatcher watcher;
  watcher.Watch(platform);
  UseBackend(&platform);
  session.AutoStart = false;
  TitleScreen();
  UseBackend(nullptr);
  input::ClearKeys();

  EXPECT_FALSE(watcher.DotsBeforeFade);
  // 51 levels up from 5, the wait of 99 ms, 51 levels down to 5, 199 ms.
  ASSERT_EQ(watcher.Level3.size(), 51u + 1u + 51u + 1u);
  EXPECT_EQ(watcher.Level3[0], 0);
  EXPECT_EQ(watcher.Level3[1], 5);
  EXPECT_EQ(watcher.Level3[51], 55);  // at the 99 ms wait: full brightness
  EXPECT_EQ(watcher.Level3[52], 55);
  EXPECT_EQ(watcher.Level3.back(), 5);  // the fade ends at 5, not at 0
}

}  // namespace
}  // namespace kd
