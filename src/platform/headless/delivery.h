// The pacing of a headless script: which event goes to the program at which
// poll for input, on the virtual clock, as a user at the keyboard would give
// them. Free of the platform core, so that the rules can be tested with a
// fake target.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/script.h"

namespace kd::headless {

// Input events follow each other at least this far apart, counted in mouse
// polls that found nothing (1 ms each): the program has to wait for the user
// this long before the next key or click comes, so keys are never typed
// while it is busy (and a flush of the keyboard after its work discards none).
constexpr int EventSpacingPolls = 20;
// Polls in a row without a change of the display after which the program is
// taken to be waiting for the user (for `idle` and the end of the script).
constexpr int QuietPollsForIdle = 1000;

// What the delivery acts on: the keyboard buffer and the mouse queue, the
// dumps and the end of the program.
class DeliveryTarget {
 public:
  virtual ~DeliveryTarget() = default;
  virtual void PushKey(uint8_t code) = 0;
  virtual void PushExtendedKey(uint8_t scanCode) = 0;
  virtual void PushMouse(uint16_t kind, uint8_t buttons, int column, int row) = 0;
  // One notch of the wheel (up or down), as the keys of the screen shown.
  virtual void PushWheel(bool up) = 0;
  virtual void RequestBreak() = 0;
  virtual void RequestPrintScreen() = 0;
  virtual void RequestSpeedKey(uint8_t key) = 0;
  virtual bool KeyAvailable() = 0;
  virtual bool MouseEventAvailable() = 0;
  virtual void Dump(const ScriptEvent& dump) = 0;
  // The program waits for the user, but the script is used up, or its last
  // delivered event (from stuckLine) has not been taken and holds back the
  // rest: ends the program. stuckLine is 0 when the script was used up.
  virtual void ScriptExhausted(int stuckLine) = 0;
};

class Delivery {
 public:
  Delivery(std::vector<ScriptEvent> events, DeliveryTarget& target);

  // A poll for input (a key test or a mouse poll) at elapsedMs of virtual
  // time, with the display's change count at that moment. Keys arrive only
  // at key tests: a key that came at a mouse poll would be lost to a flush of
  // the keyboard right after it, which a real keyboard never does to a key
  // typed while the program works.
  void Poll(int64_t elapsedMs, uint64_t displayChanges, bool mousePoll = false);
  // A mouse poll found nothing new (at elapsedMs, before its millisecond).
  void IdleMousePoll(int64_t elapsedMs);

  bool Finished() const { return next_ == events_.size(); }

  // The script lines whose events have not all been delivered: how many, and
  // the first of them (0 when none is left).
  struct LinesLeft {
    int Count = 0;
    int First = 0;
  };
  LinesLeft LinesNotRun() const;

 private:
  enum class Pending : uint8_t { Nothing, Key, Mouse };

  void CheckConsumed();
  // Handles the next event if it is due; false when it has to wait.
  bool TakeNext(int64_t elapsedMs, bool mousePoll);
  void Deliver(const ScriptEvent& event);

  std::vector<ScriptEvent> events_;
  DeliveryTarget& target_;
  size_t next_ = 0;
  int pendingLine_ = 0;
  Pending pending_ = Pending::Nothing;  // the delivered event not yet consumed
  int idlePolls_ = 0;                   // since the last input was consumed or a wait was reached
  int64_t waitEndMs_ = 0;               // when the script's last wait is over
  uint8_t buttonsHeld_ = 0;
  uint64_t lastChanges_ = 0;
  int quietPolls_ = 0;
  bool exhausted_ = false;
  bool keyWaitsForKeyTest_ = false;  // a due key, but the program only polls the mouse
  int mousePollsWithoutKeyTest_ = 0;
};

}  // namespace kd::headless
