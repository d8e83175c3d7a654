// A scripted stand-in for the backends in the text interface tests: queued
// mouse events come first, then the queued keys one at a time, each at a
// mouse poll that finds nothing else waiting, so a click is taken before the
// keys that follow it and each key after the previous one, as a user would
// give them.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>

#include "platform/backend.h"
#include "platform/backend_choice.h"
#include "platform/input.h"
#include "platform/mouse.h"

namespace kd {

class ClicksFirstBackend final : public Backend {
 public:
  bool IsHeadless() const override { return true; }
  bool OpenDisplay(std::string&) override { return true; }
  void Poll(bool mousePoll) override {
    if (!mousePoll || input::MouseEventAvailable() || input::KeyAvailable() || keys_.empty()) return;
    const int key = keys_.front();
    keys_.pop_front();
    if (key >= 256) input::PushExtendedKey(static_cast<uint8_t>(key - 256));
    else input::PushKey(static_cast<uint8_t>(key));
  }
  void IdleMousePoll() override {}
  void Delay(int) override {}
  int64_t NowMilliseconds() override { return 0; }
  void Flush() override {}
  void Close() override {}

  void Key(uint8_t code) { keys_.push_back(code); }
  void Extended(uint8_t scanCode) { keys_.push_back(256 + scanCode); }
  void Type(const std::string& text) {
    for (const char ch : text) Key(static_cast<uint8_t>(ch));
  }
  static void Click(uint8_t buttons, int column, int row) {
    input::PushMouse(MousePressed, buttons, column, row);
    input::PushMouse(MouseReleased, 0, column, row);
  }
  // Whether input is still waiting that the program did not take.
  bool InputLeft() const { return !keys_.empty() || input::KeyAvailable() || input::MouseEventAvailable(); }
  void Clear() {
    keys_.clear();
    input::ClearKeys();
    input::ClearMouse();
  }

 private:
  std::deque<int> keys_;  // 256 + scan code for an extended key
};

// Puts the stand-in in place with a running mouse for the life of a test.
class UsingClicksFirst {
 public:
  UsingClicksFirst() {
    backend.Clear();
    UseBackend(&backend);
    MouseStart();
  }
  ~UsingClicksFirst() {
    backend.Clear();
    MouseStop();
    UseBackend(nullptr);
  }
  ClicksFirstBackend backend;
};

}  // namespace kd
