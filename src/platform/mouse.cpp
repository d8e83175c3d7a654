/*
 * Decides when the pointer is visible and turns the input queue into poll results. The pointer
 * shows only while the mouse runs and its show count is 0, and each change of that is counted for
 * the display.
 */
#include "platform/mouse.h"

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/platform_state.h"
#include "platform/request_service.h"
#include "platform/vga.h"

namespace kd {

namespace {

MouseState& mouse = Platform.Mouse;

void UpdatePointer() {
  const bool visible = mouse.Running && mouse.ShowCount == 0;
  if (vga::Display.PointerVisible == visible) return;
  vga::Display.PointerVisible = visible;
  ++vga::Display.Changes;
}

}  // namespace

void MouseStart() {
  mouse.Running = true;
  // Drops events queued before the start; the record of held buttons stays.
  input::ClearMouse();
  mouse.ShowCount = 0;
  UpdatePointer();
}

void MouseStop() {
  mouse.Running = false;
  mouse.ShowCount = -1;
  UpdatePointer();
}

bool MouseRunning() { return mouse.Running; }

void ShowPointer() {
  // Stops at 0, so a surplus show cannot cancel a later hide; two hides (-2) need two shows.
  if (mouse.ShowCount < 0) ++mouse.ShowCount;
  UpdatePointer();
}

void HidePointer() {
  --mouse.ShowCount;
  UpdatePointer();
}

bool PointerShown() { return vga::Display.PointerVisible; }

MouseEvent PollMouse() {
  CurrentBackend().Poll(true);
  ServicePendingRequests();
  if (mouse.Running) {
    if (input::MouseEventAvailable()) return input::PopMouse();
    // Reached only with the queue empty, so real events go out before repeats.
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
