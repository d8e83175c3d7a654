#include "platform/headless/delivery.h"

#include <algorithm>
#include <utility>

#include "platform/mouse.h"

namespace kd::headless {

Delivery::Delivery(std::vector<ScriptEvent> events, DeliveryTarget& target)
    : events_(std::move(events)), target_(target) {}

void Delivery::Poll(int64_t elapsedMs, uint64_t displayChanges, bool mousePoll) {
  if (displayChanges != lastChanges_) {
    lastChanges_ = displayChanges;
    quietPolls_ = 0;
  } else if (quietPolls_ < QuietPollsForIdle) {
    ++quietPolls_;
  }
  CheckConsumed();
  keyWaitsForKeyTest_ = false;
  mousePollsWithoutKeyTest_ = mousePoll ? mousePollsWithoutKeyTest_ + 1 : 0;
  while (pending_ == Pending::Nothing && !Finished() && TakeNext(elapsedMs, mousePoll)) {}
  // A due key waits for a key test; only a program that has stopped testing
  // the keyboard is stuck on it.
  const bool keyStuck = keyWaitsForKeyTest_ && mousePollsWithoutKeyTest_ >= QuietPollsForIdle;
  const bool stuck = (pending_ != Pending::Nothing || keyStuck) && !Finished();
  if ((Finished() || stuck) && quietPolls_ >= QuietPollsForIdle && !exhausted_) {
    exhausted_ = true;
    target_.ScriptExhausted(stuck ? (keyStuck ? events_[next_].Line : pendingLine_) : 0);
  }
}

Delivery::LinesLeft Delivery::LinesNotRun() const {
  LinesLeft left;
  int previousLine = 0;
  for (size_t i = next_; i < events_.size(); ++i) {
    // The events of one line follow each other.
    if (events_[i].Line == previousLine) continue;
    previousLine = events_[i].Line;
    if (left.Count++ == 0) left.First = previousLine;
  }
  return left;
}

void Delivery::IdleMousePoll(int64_t elapsedMs) {
  // Only the polls after the last wait count, and only once the event before
  // has been taken.
  if (pending_ == Pending::Nothing && elapsedMs >= waitEndMs_ && idlePolls_ < EventSpacingPolls) ++idlePolls_;
}

void Delivery::CheckConsumed() {
  if (pending_ == Pending::Nothing) return;
  const bool waiting = pending_ == Pending::Key ? target_.KeyAvailable() : target_.MouseEventAvailable();
  if (waiting) return;
  pending_ = Pending::Nothing;
  idlePolls_ = 0;
}

bool Delivery::TakeNext(int64_t elapsedMs, bool mousePoll) {
  const ScriptEvent& event = events_[next_];
  if (event.What == ScriptEvent::Wait) {
    // The wait counts from the moment the script reaches it.
    waitEndMs_ = std::max(waitEndMs_, elapsedMs) + event.Milliseconds;
    idlePolls_ = 0;
    ++next_;
    return true;
  }
  if (event.What == ScriptEvent::Idle) {
    if (quietPolls_ < QuietPollsForIdle) return false;
    ++next_;
    return true;
  }
  if (IsDumpEvent(event.What)) {
    if (elapsedMs < waitEndMs_) return false;
    ++next_;
    target_.Dump(event);
    return true;
  }
  if (!event.AtOnce && (idlePolls_ < EventSpacingPolls || elapsedMs < waitEndMs_)) return false;
  // The wheel becomes keys: it waits for a key test as they do.
  const bool key =
      event.What == ScriptEvent::Key || event.What == ScriptEvent::ExtendedKey || event.What == ScriptEvent::Wheel;
  if (key && mousePoll) {
    keyWaitsForKeyTest_ = true;
    return false;
  }
  ++next_;
  Deliver(event);
  // One input event at a time: the next waits until this one is consumed
  // (requests are consumed at once).
  return pending_ == Pending::Nothing;
}

void Delivery::Deliver(const ScriptEvent& event) {
  quietPolls_ = 0;
  pendingLine_ = event.Line;
  switch (event.What) {
    case ScriptEvent::Key:
      target_.PushKey(event.Code);
      pending_ = Pending::Key;
      break;
    case ScriptEvent::ExtendedKey:
      target_.PushExtendedKey(event.Code);
      pending_ = Pending::Key;
      break;
    case ScriptEvent::Wheel:
      target_.PushWheel(event.Code != 0);
      pending_ = Pending::Key;
      break;
    case ScriptEvent::Press:
      buttonsHeld_ |= event.Code;
      target_.PushMouse(MousePressed, buttonsHeld_, event.Column, event.Row);
      pending_ = Pending::Mouse;
      break;
    case ScriptEvent::Release:
      buttonsHeld_ = 0;
      target_.PushMouse(MouseReleased, 0, event.Column, event.Row);
      pending_ = Pending::Mouse;
      break;
    case ScriptEvent::Move:
      target_.PushMouse(MouseMoved, buttonsHeld_, event.Column, event.Row);
      pending_ = Pending::Mouse;
      break;
    default:
      // Ctrl+Break, Print Screen and the speed keys are requests that the
      // core takes up at a poll; they count as consumed at once.
      if (event.What == ScriptEvent::Break) target_.RequestBreak();
      else if (event.What == ScriptEvent::Speed) target_.RequestSpeedKey(event.Code);
      else target_.RequestPrintScreen();
      idlePolls_ = 0;
      break;
  }
}

}  // namespace kd::headless
