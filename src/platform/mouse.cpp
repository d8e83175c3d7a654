#include "platform/mouse.h"

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/request_service.h"
#include "platform/vga.h"

namespace kd {

namespace {

bool running = false;
// As a mouse driver counts: 0 = shown, below 0 = hidden; shows never go above 0.
int showCount = -1;

void UpdatePointer() {
  const bool visible = running && showCount == 0;
  if (vga::Display.PointerVisible == visible) return;
  vga::Display.PointerVisible = visible;
  ++vga::Display.Changes;
}

}  // namespace

void MouseStart() {
  running = true;
  input::ClearMouse();
  showCount = 0;
  UpdatePointer();
}

void MouseStop() {
  running = false;
  showCount = -1;
  UpdatePointer();
}

bool MouseRunning() { return running; }

void ShowPointer() {
  if (showCount < 0) ++showCount;
  UpdatePointer();
}

void HidePointer() {
  --showCount;
  UpdatePointer();
}

bool PointerShown() { return vga::Display.PointerVisible; }

MouseEvent PollMouse() {
  CurrentBackend().Poll(true);
  ServicePendingRequests();
  if (running) {
    if (input::MouseEventAvailable()) return input::PopMouse();
    if (input::ButtonsHeld() != 0) {
      MouseEvent held;
      held.Kind = MouseHeld;
      held.Buttons = input::ButtonsHeld();
      held.Column = static_cast<uint16_t>(vga::Display.PointerColumn);
      held.Row = static_cast<uint16_t>(vga::Display.PointerRow);
      // A repeat is nothing new: the backend may sleep as at an empty poll,
      // so that waiting for a release does not spin.
      CurrentBackend().IdleMousePoll();
      return held;
    }
  }
  CurrentBackend().IdleMousePoll();
  return MouseEvent{};
}

}  // namespace kd
