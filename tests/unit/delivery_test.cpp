// When the events of a headless script reach the program: the spacing in
// polls that find nothing, waits on the virtual clock, idle marks, dumps and
// the end of the script, with a small fake program that polls as the
// platform core does.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/headless/delivery.h"
#include "platform/mouse.h"

namespace kd::headless {
namespace {

// The keyboard buffer, the mouse queue and a log of what arrived when.
class FakeProgram final : public DeliveryTarget {
 public:
  explicit FakeProgram(const char* script) : delivery_(ParseScript(script).Events, *this) {}

  void PushKey(uint8_t code) override {
    Arrive("key " + std::to_string(code));
    keys_.push_back(code);
  }
  void PushExtendedKey(uint8_t scan) override {
    Arrive("ext " + std::to_string(scan));
    keys_.push_back(0);
    keys_.push_back(scan);
  }
  void PushMouse(uint16_t kind, uint8_t buttons, int column, int row) override {
    Arrive("mouse " + std::to_string(kind) + " " + std::to_string(buttons) + " " + std::to_string(column) + " " +
           std::to_string(row));
    MouseEvent event;
    event.Kind = kind;
    event.Buttons = buttons;
    mouse_.push_back(event);
  }
  void PushWheel(bool up) override {
    Arrive(up ? "wheel up" : "wheel down");
    keys_.push_back(up ? '+' : '-');
  }
  void RequestBreak() override { Arrive("break"); }
  void RequestPrintScreen() override { Arrive("print"); }
  void RequestSpeedKey(uint8_t key) override { Arrive("speed " + std::to_string(key)); }
  bool KeyAvailable() override { return !keys_.empty(); }
  bool MouseEventAvailable() override { return !mouse_.empty(); }
  void Dump(const ScriptEvent& dump) override { Arrive("dump " + dump.Path); }
  void ScriptExhausted(int stuckLine) override {
    Arrive(stuckLine == 0 ? "exhausted" : "stuck at line " + std::to_string(stuckLine));
    exhausted_ = true;
  }

  // The services of the core: a mouse poll that finds nothing lets 1 ms pass.
  MouseEvent PollMouse() {
    delivery_.Poll(now_, changes_, true);
    if (!mouse_.empty()) {
      const MouseEvent event = mouse_.front();
      mouse_.pop_front();
      return event;
    }
    IdleMousePoll();
    return {};
  }
  void IdleMousePoll() {
    delivery_.IdleMousePoll(now_);
    ++now_;
  }
  bool KeyPressed() {
    delivery_.Poll(now_, changes_);
    return !keys_.empty();
  }
  uint8_t ReadKey() {
    while (!KeyPressed() && !exhausted_) IdleMousePoll();
    if (keys_.empty()) return 0;
    const uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void Delay(int ms) { now_ += ms; }
  void Draw() { ++changes_; }
  // Waits in mouse polls until the script is used up (or gives up).
  void WaitInMenu(int maxPolls = 100000) {
    for (int i = 0; i < maxPolls && !exhausted_; ++i) PollMouse();
  }
  // Waits as the menus do: a mouse poll, then a key test, without reading.
  void WaitForInput(int maxPolls = 100000) {
    for (int i = 0; i < maxPolls && !exhausted_; ++i) {
      PollMouse();
      KeyPressed();
    }
  }

  const std::vector<std::string>& Log() const { return log_; }
  bool Exhausted() const { return exhausted_; }

 private:
  void Arrive(const std::string& what) { log_.push_back(std::to_string(now_) + " " + what); }

  Delivery delivery_;
  std::deque<uint8_t> keys_;
  std::deque<MouseEvent> mouse_;
  std::vector<std::string> log_;
  int64_t now_ = 0;
  uint64_t changes_ = 0;
  bool exhausted_ = false;
};

using Log = std::vector<std::string>;

TEST(HeadlessDelivery, KeysComeTwentyIdlePollsAfterTheLastWasRead) {
  FakeProgram program("key a\nkey F1\nkey b");
  EXPECT_EQ(program.ReadKey(), 'a');
  program.Delay(100);  // busy: its time does not count
  EXPECT_EQ(program.ReadKey(), 0);
  EXPECT_EQ(program.ReadKey(), 59);
  EXPECT_EQ(program.ReadKey(), 'b');
  EXPECT_EQ(program.Log(), (Log{"20 key 97", "140 ext 59", "160 key 98"}));
}

TEST(HeadlessDelivery, AFlushAfterWorkDiscardsNoKeyOfTheScript) {
  FakeProgram program("key a\nkey b");
  EXPECT_EQ(program.ReadKey(), 'a');
  program.Delay(300);
  while (program.KeyPressed()) program.ReadKey();  // the flush polls only keys
  EXPECT_EQ(program.ReadKey(), 'b');
}

TEST(HeadlessDelivery, MouseEventsAreConsumedByAMousePoll) {
  FakeProgram program("click left 3 4\nmove 5 6\npress right 1 1\nmove 2 2\nrelease 2 2");
  program.WaitInMenu();
  // A click's release follows at the next poll: no held button in between.
  EXPECT_EQ(program.Log(), (Log{"20 mouse 1 1 3 4", "20 mouse 2 0 3 4", "40 mouse 4 0 5 6", "60 mouse 1 2 1 1",
                                "80 mouse 4 2 2 2", "100 mouse 2 0 2 2", "1099 exhausted"}));
}

TEST(HeadlessDelivery, AWaitCountsFromWhereTheScriptReachesIt) {
  FakeProgram program(
      "key a\nwait 500\nkey b\nwait 300\ndump-text x\nwait 0\nkey Ctrl+Break\nkey PrintScreen\nkey Ctrl+F12");
  EXPECT_EQ(program.ReadKey(), 'a');
  EXPECT_EQ(program.ReadKey(), 'b');
  program.WaitInMenu();
  EXPECT_EQ(program.Log(),
            (Log{"20 key 97", "540 key 98", "840 dump x", "860 break", "880 print", "900 speed 1", "1900 exhausted"}));
}

TEST(HeadlessDelivery, ADumpWaitsForTheKeyBeforeItToBeRead) {
  FakeProgram program("key a\ndump-text x\ndump-attrs y");
  while (!program.KeyPressed()) program.PollMouse();
  program.Delay(50);  // the program works before it reads the key
  program.KeyPressed();
  EXPECT_EQ(program.Log(), (Log{"20 key 97"}));
  program.ReadKey();
  program.KeyPressed();  // the first poll after the key was read
  EXPECT_EQ(program.Log(), (Log{"20 key 97", "70 dump x", "70 dump y"}));
}

TEST(HeadlessDelivery, IdleHoldsTheScriptUntilDrawingHasStopped) {
  FakeProgram program("key a\nidle\ndump-text settled\nkey b");
  EXPECT_EQ(program.ReadKey(), 'a');
  for (int step = 0; step < 3000; ++step) {  // a run draws at every step
    program.Draw();
    program.KeyPressed();
    program.Delay(1);
  }
  EXPECT_EQ(program.Log(), (Log{"20 key 97"}));
  program.WaitForInput();
  // Drawing stopped at 3019; with a mouse poll and a key test a millisecond,
  // the 1000th quiet poll comes at 3520. Key b was due long ago and follows at once.
  EXPECT_EQ(program.Log(), (Log{"20 key 97", "3520 dump settled", "3520 key 98", "4020 exhausted"}));
}

TEST(HeadlessDelivery, TheEndOfTheScriptNeedsAQuietProgram) {
  FakeProgram idle("");
  idle.WaitInMenu();
  EXPECT_EQ(idle.Log(), (Log{"999 exhausted"}));

  FakeProgram busy("key a");
  busy.ReadKey();
  for (int step = 0; step < 5000; ++step) {
    busy.Draw();
    busy.PollMouse();
  }
  EXPECT_FALSE(busy.Exhausted());
  busy.WaitInMenu();
  EXPECT_EQ(busy.Log().back(), "6019 exhausted");  // 20 + 5000 drawing polls + 999
}

// The wheel turns into keys: it is spaced as keys are, and like them it
// arrives only at a key test, never at a mouse poll.
TEST(HeadlessDelivery, TheWheelComesAsKeysAtKeyTests) {
  FakeProgram program("wheel up\nwheel down\nkey a");
  EXPECT_EQ(program.ReadKey(), '+');
  EXPECT_EQ(program.ReadKey(), '-');
  EXPECT_EQ(program.ReadKey(), 'a');
  EXPECT_EQ(program.Log(), (Log{"20 wheel up", "40 wheel down", "60 key 97"}));

  FakeProgram mouseOnly("wheel up");
  mouseOnly.WaitInMenu();
  EXPECT_EQ(mouseOnly.Log(), (Log{"999 stuck at line 1"}));
}

TEST(HeadlessDelivery, AKeyThatIsNeverReadEndsTheScript) {
  // The program tests the keyboard but never reads: the unread key holds back the rest.
  FakeProgram stuck("\nkey a\nkey b");
  stuck.WaitForInput();
  EXPECT_EQ(stuck.Log(), (Log{"20 key 97", "520 stuck at line 2"}));

  FakeProgram last("key a");
  last.WaitForInput();
  EXPECT_EQ(last.Log(), (Log{"20 key 97", "520 exhausted"}));

  // Keys arrive only at key tests; a program that only polls the mouse never
  // takes one, and the script ends instead of hanging.
  FakeProgram mouseOnly("\nkey a\nkey b");
  mouseOnly.WaitInMenu();
  EXPECT_EQ(mouseOnly.Log(), (Log{"999 stuck at line 2"}));
}

}  // namespace
}  // namespace kd::headless
