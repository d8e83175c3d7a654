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

namespace kd {
namespace {

// Watches the screen at every delay: the fade is a delay, then a palette.
class FadeWatcher final : public Backend {
 public:
  std::vector<int> Level3;    // the red of colour 3 (the title) at each delay
  bool DotsBeforeFade = false;

  bool IsHeadless() const override { return true; }
  bool OpenDisplay(std::string&) override { return true; }
  void Poll(bool) override {
    if (!keyGiven_ && !Level3.empty()) {
      keyGiven_ = true;
      input::PushKey(' ');
    }
  }
  void IdleMousePoll() override {}
  void Delay(int) override {
    if (Level3.empty()) {
      // The first delay comes before the first fade level: all must be black.
      std::vector<uint32_t> shown(640 * 480);
      RenderDisplay(vga::Display, true, shown.data());
      for (uint32_t pixel : shown) DotsBeforeFade |= pixel != 0;
    }
    Level3.push_back(vga::Display.Palette[3][0]);
  }
  int64_t NowMilliseconds() override { return 0; }
  void Flush() override {}
  void Close() override {}

 private:
  bool keyGiven_ = false;
};

TEST(TitleScreen, DrawnInBlackThenFadedInAndOut) {
  FadeWatcher watcher;
  UseBackend(&watcher);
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
