/*
 * Queues between the backends, which push keys, mouse events and requests, and the services that
 * take them out. All of it lives in the platform's one input state. Keys and speed keys are
 * refused when their ring is full, while mouse events push out the oldest. A mouse event also
 * moves the display's pointer at once, before anyone reads it.
 */
#include "platform/input.h"

#include "platform/platform_state.h"
#include "platform/vga.h"

namespace kd::input {

namespace {

InputState& queues = Platform.Input;

uint16_t ClampCell(int value, int limit) {
  // With limit 80, -3 becomes 0 and 95 becomes 79.
  return static_cast<uint16_t>(value < 0 ? 0 : value >= limit ? limit - 1 : value);
}

}  // namespace

// A full keyboard buffer drops the new key, as the PC's does; an extended
// key goes in whole or not at all, so a read never finds half of one.
void PushKey(uint8_t code) {
  // The ring's own Push would overwrite the oldest key, so room is checked first.
  if (queues.Keys.Free() >= 1) queues.Keys.Push(code);
}

void PushExtendedKey(uint8_t scanCode) {
  if (queues.Keys.Free() < 2) return;
  queues.Keys.Push(0);
  queues.Keys.Push(scanCode);
}

void PushWheel(int notches) {
  constexpr uint8_t ScanUp = 72, ScanDown = 80;
  // Counts towards zero from either side: -2 on the text screen queues 0, 80, 0, 80.
  for (; notches != 0; notches += notches > 0 ? -1 : 1) {
    const bool up = notches > 0;
    if (vga::Display.GraphicsShown) PushKey(up ? '+' : '-');
    else PushExtendedKey(up ? ScanUp : ScanDown);
  }
}

bool KeyAvailable() { return queues.Keys.Count > 0; }

// An empty buffer also gives 0, the prefix of an extended key; KeyAvailable tells them apart.
uint8_t PopKey() { return queues.Keys.Count > 0 ? queues.Keys.Pop() : 0; }

void ClearKeys() { queues.Keys.Clear(); }

void PushMouse(uint16_t kind, uint8_t buttons, int column, int row) {
  MouseEvent event;
  event.Kind = kind;
  event.Buttons = buttons & 3;
  event.Column = ClampCell(column, 80);
  event.Row = ClampCell(row, 25);
  queues.MouseEvents.Push(event);
  queues.ButtonsHeld = event.Buttons;
  if (vga::Display.PointerColumn != event.Column || vga::Display.PointerRow != event.Row) {
    vga::Display.PointerColumn = event.Column;
    vga::Display.PointerRow = event.Row;
    // A hidden pointer moves without counting as a change of the picture.
    if (vga::Display.PointerVisible) ++vga::Display.Changes;
  }
}

bool MouseEventAvailable() { return queues.MouseEvents.Count > 0; }

MouseEvent PopMouse() { return queues.MouseEvents.Count > 0 ? queues.MouseEvents.Pop() : MouseEvent{}; }

uint8_t ButtonsHeld() { return queues.ButtonsHeld; }

void ClearMouse() { queues.MouseEvents.Clear(); }

void RequestBreak() { queues.BreakRequested.store(true); }
void RequestPrintScreen() { queues.PrintScreenRequested.store(true); }
// Reads and clears in one step, so a signal arriving in between is not lost.
bool TakeBreakRequest() { return queues.BreakRequested.exchange(false); }
bool TakePrintScreenRequest() { return queues.PrintScreenRequested.exchange(false); }

void RequestSpeedKey(SpeedKey key) {
  if (queues.SpeedKeys.Free() > 0) queues.SpeedKeys.Push(key);
}

bool TakeSpeedKey(SpeedKey& key) {
  if (queues.SpeedKeys.Count == 0) return false;
  key = queues.SpeedKeys.Pop();
  return true;
}

}  // namespace kd::input
