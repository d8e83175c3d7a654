// The one stand-in for the platform's backend in the unit tests. Input is a
// script of keys and mouse events; each reaches the platform's queues at a
// poll that finds them empty, so the program takes one after the other as a
// user gives them. An event may wait for a mouse poll or a key test, and for
// the test's measure of progress (a step counter, say) to reach a value.
// Clicks can also be queued at once, ahead of the script. The clock stands
// still unless a test sets it, delays take no time, and the display opens
// unless a test gives a reason why not. Tests watch polls and delays.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_choice.h"
#include "platform/input.h"
#include "platform/mouse.h"

namespace kd {

class ScriptedPlatform final : public Backend {
 public:
  enum class At { MousePoll, KeyTest, AnyPoll };

  struct Event {
    int Key = -1;  // 0..255 a key, 256 + scan code an extended one, -1 a mouse event
    uint16_t MouseKind = 0;
    uint8_t Buttons = 0;
    int Column = 0, Row = 0;
    At When = At::MousePoll;
    int FromProgress = 0;  // held back until Progress() reaches it
  };

  static constexpr int Extended(uint8_t scanCode) { return 256 + scanCode; }

  // --- the script -------------------------------------------------------------
  void Key(int key, At when = At::MousePoll, int fromProgress = 0) {
    script_.push_back({key, 0, 0, 0, 0, when, fromProgress});
  }
  void ExtendedKey(uint8_t scanCode) { Key(Extended(scanCode)); }
  void Type(const std::string& text) {
    for (const char ch : text) Key(static_cast<uint8_t>(ch));
  }
  void Mouse(uint16_t kind, uint8_t buttons, int column, int row, int fromProgress = 0) {
    script_.push_back({-1, kind, buttons, column, row, At::MousePoll, fromProgress});
  }
  // Replaces the script (and clears the counts of the last one).
  void Schedule(std::vector<Event> events) {
    script_ = std::move(events);
    next_ = 0;
    pollsSinceDelivery_ = 0;
    MousePollsAt.fill(0);
  }

  // A press and its release, queued at once: taken before any scripted event.
  static void Click(uint8_t buttons, int column, int row) {
    input::PushMouse(MousePressed, buttons, column, row);
    input::PushMouse(MouseReleased, 0, column, row);
  }

  // Whether input is still waiting that the program did not take.
  bool InputLeft() const { return next_ < script_.size() || input::KeyAvailable() || input::MouseEventAvailable(); }
  bool AllTaken() const { return !InputLeft(); }
  // Drops the script and whatever waits in the queues.
  void Clear() {
    script_.clear();
    next_ = 0;
    input::ClearMouse();
    input::ClearKeys();
  }
  // Lets go of any button a case left held, then clears.
  void ReleaseAndClear() {
    input::PushMouse(MouseReleased, 0, 0, 0);
    Clear();
  }

  // --- what the tests set and watch --------------------------------------------
  std::function<int()> Progress = [] { return 0; };  // the measure FromProgress waits for
  std::function<void(int)> OnDelay;                  // called with each delay's milliseconds
  std::string DisplayFailure;                        // not empty: the display does not open, for this reason
  int64_t NowMs = 0;                                 // the clock: milliseconds since 1970 in local time
  long double ChargedSeconds = 0;                    // the emulated machine's time charged by runs
  int Polls = 0;                                     // every poll of the program
  std::array<int, 128> MousePollsAt{};               // mouse polls by Progress(); fixed, so counting allocates nothing

  // --- the backend -------------------------------------------------------------
  bool IsHeadless() const override { return true; }
  bool OpenDisplay(std::string& reason) override {
    reason = DisplayFailure;
    return DisplayFailure.empty();
  }
  void Poll(bool mousePoll) override {
    ++Polls;
    // A test that waits for input never given fails instead of hanging.
    if (++pollsSinceDelivery_ > PollsBeforeGivingUp) {
      ADD_FAILURE() << "the program waits for input that never comes";
      pollsSinceDelivery_ = 0;
      input::PushKey(27);  // Esc
      return;
    }
    const int progress = Progress();
    if (mousePoll) ++MousePollsAt[std::clamp<int>(progress, 0, MousePollsAt.size() - 1)];
    if (next_ >= script_.size() || input::KeyAvailable() || input::MouseEventAvailable()) return;
    const Event& e = script_[next_];
    if (e.FromProgress > progress) return;
    if ((e.When == At::MousePoll && !mousePoll) || (e.When == At::KeyTest && mousePoll)) return;
    ++next_;
    pollsSinceDelivery_ = 0;
    if (e.Key >= 256) input::PushExtendedKey(static_cast<uint8_t>(e.Key - 256));
    else if (e.Key >= 0) input::PushKey(static_cast<uint8_t>(e.Key));
    else input::PushMouse(e.MouseKind, e.Buttons, e.Column, e.Row);
  }
  void IdleMousePoll() override {}
  void Delay(int milliseconds) override {
    if (OnDelay) OnDelay(milliseconds);
  }
  int64_t NowMilliseconds() override { return NowMs; }
  void ChargeMachineTime(double seconds, bool /*paced*/) override { ChargedSeconds += seconds; }
  void Flush() override {}
  void Close() override {}

 private:
  static constexpr long PollsBeforeGivingUp = 1000000;
  std::vector<Event> script_;
  std::size_t next_ = 0;
  long pollsSinceDelivery_ = 0;
};

// The stand-in in place, with a running mouse, for the life of a test.
class UsingScriptedPlatform {
 public:
  UsingScriptedPlatform() {
    platform.Clear();
    UseBackend(&platform);
    MouseStart();
  }
  ~UsingScriptedPlatform() {
    platform.Clear();
    MouseStop();
    UseBackend(nullptr);
  }
  UsingScriptedPlatform(const UsingScriptedPlatform&) = delete;
  UsingScriptedPlatform& operator=(const UsingScriptedPlatform&) = delete;

  ScriptedPlatform platform;
};

}  // namespace kd
