#include "platform/headless/delivery.h"

#include <utility>

#include "platform/mouse.h"

namespace kd::headless {

Delivery::Delivery(std::vector<ScriptEvent> events, DeliveryTarget& target)
    : events_(std::move(events)), target_(target) {}

void Delivery::Poll(int64_t elapsedMs, uint64_t displayChanges) {
  if (displayChanges != lastChanges_) {
    lastChanges_ = displayChanges;
    quietPolls_ = 0;
  } else if (quietPolls_ < QuietPollsForIdle) {
    ++quietPolls_;
  }
  if (pending_ != Pending::Nothing) {
    if (StillPending()) return;
    pending_ = Pending::Nothing;
    sinceMs_ = elapsedMs;
    waitMs_ = 0;
  }
  while (!Finished() && TakeNext(elapsedMs)) {
  }
  if (Finished() && quietPolls_ >= QuietPollsForIdle && !exhausted_) {
    exhausted_ = true;
    target_.ScriptExhausted();
  }
}

bool Delivery::StillPending() {
  return pending_ == Pending::Key ? target_.KeyAvailable() : target_.MouseEventAvailable();
}

bool Delivery::TakeNext(int64_t elapsedMs) {
  const ScriptEvent& event = events_[next_];
  if (event.What == ScriptEvent::Wait) {
    // The wait counts from the moment the script reaches it.
    sinceMs_ = elapsedMs;
    waitMs_ += event.Milliseconds;
    ++next_;
    return true;
  }
  if (event.What == ScriptEvent::Idle) {
    if (quietPolls_ < QuietPollsForIdle) return false;
    ++next_;
    return true;
  }
  if (IsDumpEvent(event.What)) {
    if (elapsedMs < sinceMs_ + waitMs_) return false;
    ++next_;
    target_.Dump(event);
    return true;
  }
  if (elapsedMs < sinceMs_ + EventSpacingMs + waitMs_) return false;
  ++next_;
  Deliver(event, elapsedMs);
  // One input event at a time: the next waits until this one is consumed.
  return false;
}

void Delivery::Deliver(const ScriptEvent& event, int64_t elapsedMs) {
  quietPolls_ = 0;
  switch (event.What) {
    case ScriptEvent::Key:
      target_.PushKey(event.Code);
      pending_ = Pending::Key;
      break;
    case ScriptEvent::ExtendedKey:
      target_.PushExtendedKey(event.Code);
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
      // Ctrl+Break and Print Screen are requests that the core takes up at
      // a poll; they count as consumed at once.
      if (event.What == ScriptEvent::Break) target_.RequestBreak();
      else target_.RequestPrintScreen();
      sinceMs_ = elapsedMs;
      waitMs_ = 0;
      break;
  }
}

}  // namespace kd::headless
