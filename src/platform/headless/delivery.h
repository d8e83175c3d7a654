// The pacing of a headless script: which event goes to the program at which
// poll for input, on the virtual clock, as a user at the keyboard would give
// them. Free of the platform core, so that the rules can be tested with a
// fake target.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/script.h"

namespace kd::headless {

// Input events follow each other at least this far apart in virtual time.
constexpr int64_t EventSpacingMs = 20;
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
  virtual void RequestBreak() = 0;
  virtual void RequestPrintScreen() = 0;
  virtual bool KeyAvailable() = 0;
  virtual bool MouseEventAvailable() = 0;
  virtual void Dump(const ScriptEvent& dump) = 0;
  // The script is used up and the program waits: ends the program.
  virtual void ScriptExhausted() = 0;
};

class Delivery {
 public:
  Delivery(std::vector<ScriptEvent> events, DeliveryTarget& target);

  // A poll for input (a key test or a mouse poll) at elapsedMs of virtual
  // time, with the display's change count at that moment.
  void Poll(int64_t elapsedMs, uint64_t displayChanges);

  bool Finished() const { return next_ == events_.size(); }

 private:
  enum class Pending : uint8_t { Nothing, Key, Mouse };

  bool StillPending();
  // Handles the next event if it is due; false when it has to wait.
  bool TakeNext(int64_t elapsedMs);
  void Deliver(const ScriptEvent& event, int64_t elapsedMs);

  std::vector<ScriptEvent> events_;
  DeliveryTarget& target_;
  size_t next_ = 0;
  Pending pending_ = Pending::Nothing;  // the delivered event not yet consumed
  int64_t sinceMs_ = 0;                 // when the last input event was consumed, or a wait began
  int64_t waitMs_ = 0;                  // the waits since then
  uint8_t buttonsHeld_ = 0;
  uint64_t lastChanges_ = 0;
  int quietPolls_ = 0;
  bool exhausted_ = false;
};

}  // namespace kd::headless
