#include "platform/input.h"

#include <atomic>

#include "platform/vga.h"

namespace kd::input {

namespace {

// A fixed ring of N entries.
template <typename T, int N>
struct Ring {
  T Items[N];
  int Head = 0, Count = 0;

  int Free() const { return N - Count; }
  void Push(const T& item) {  // when full, the oldest entry makes room
    if (Count == N) {
      Head = (Head + 1) % N;
      --Count;
    }
    Items[(Head + Count) % N] = item;
    ++Count;
  }
  T Pop() {
    T item = Items[Head];
    Head = (Head + 1) % N;
    --Count;
    return item;
  }
  void Clear() { Head = Count = 0; }
};

Ring<uint8_t, 256> keys;
Ring<MouseEvent, 64> mouseEvents;
// Only keys and the script raise these, never a signal handler.
Ring<SpeedKey, 16> speedKeys;
uint8_t buttonsHeld = 0;

// Set from signal handlers: lock-free atomics only.
std::atomic<bool> breakRequested{false};
std::atomic<bool> printScreenRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

uint16_t ClampCell(int value, int limit) {
  return static_cast<uint16_t>(value < 0 ? 0 : value >= limit ? limit - 1 : value);
}

}  // namespace

// A full keyboard buffer drops the new key, as the PC's does; an extended
// key goes in whole or not at all, so a read never finds half of one.
void PushKey(uint8_t code) {
  if (keys.Free() >= 1) keys.Push(code);
}

void PushExtendedKey(uint8_t scanCode) {
  if (keys.Free() < 2) return;
  keys.Push(0);
  keys.Push(scanCode);
}

void PushWheel(int notches) {
  constexpr uint8_t ScanUp = 72, ScanDown = 80;
  for (; notches != 0; notches += notches > 0 ? -1 : 1) {
    const bool up = notches > 0;
    if (vga::Display.GraphicsShown) PushKey(up ? '+' : '-');
    else PushExtendedKey(up ? ScanUp : ScanDown);
  }
}

bool KeyAvailable() { return keys.Count > 0; }

uint8_t PopKey() { return keys.Count > 0 ? keys.Pop() : 0; }

void ClearKeys() { keys.Clear(); }

void PushMouse(uint16_t kind, uint8_t buttons, int column, int row) {
  MouseEvent event;
  event.Kind = kind;
  event.Buttons = buttons & 3;
  event.Column = ClampCell(column, 80);
  event.Row = ClampCell(row, 25);
  mouseEvents.Push(event);
  buttonsHeld = event.Buttons;
  if (vga::Display.PointerColumn != event.Column || vga::Display.PointerRow != event.Row) {
    vga::Display.PointerColumn = event.Column;
    vga::Display.PointerRow = event.Row;
    if (vga::Display.PointerVisible) ++vga::Display.Changes;
  }
}

bool MouseEventAvailable() { return mouseEvents.Count > 0; }

MouseEvent PopMouse() { return mouseEvents.Count > 0 ? mouseEvents.Pop() : MouseEvent{}; }

uint8_t ButtonsHeld() { return buttonsHeld; }

void ClearMouse() { mouseEvents.Clear(); }

void RequestBreak() { breakRequested.store(true); }
void RequestPrintScreen() { printScreenRequested.store(true); }
bool TakeBreakRequest() { return breakRequested.exchange(false); }
bool TakePrintScreenRequest() { return printScreenRequested.exchange(false); }

void RequestSpeedKey(SpeedKey key) {
  if (speedKeys.Free() > 0) speedKeys.Push(key);
}

bool TakeSpeedKey(SpeedKey& key) {
  if (speedKeys.Count == 0) return false;
  key = speedKeys.Pop();
  return true;
}

}  // namespace kd::input
