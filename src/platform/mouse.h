// The mouse driver: a queue of events that the program polls, and the pointer
// shown on the text screen as a cell in inverted colours.
#pragma once

#include <cstdint>

namespace kd {

enum MouseEventKind : uint16_t {
  MouseNothing = 0,
  MousePressed = 1,
  MouseReleased = 2,
  MouseMoved = 4,
  MouseHeld = 8,
};

struct MouseEvent {
  uint16_t Kind = MouseNothing;
  uint8_t Buttons = 0;  // bit 0 left, bit 1 right: 1 left alone, 2 right alone, 3 both
  uint16_t Column = 0;  // 0-based text cells
  uint16_t Row = 0;
};

void MouseStart();
void MouseStop();
bool MouseRunning();
void ShowPointer();  // counted: every hide is matched by a show
void HidePointer();
bool PointerShown();

// Never waits; this is a poll for input. Without a running event handling
// every poll reports kind 0.
MouseEvent PollMouse();

}  // namespace kd
