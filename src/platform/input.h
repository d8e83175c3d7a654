// The keyboard buffer and the mouse event queue that the backends fill and the
// console and mouse services read. Only src/platform uses it.
#pragma once

#include <cstdint>

#include "platform/mouse.h"
#include "platform/system.h"

namespace kd::input {

void PushKey(uint8_t code);              // an ordinary key
void PushExtendedKey(uint8_t scanCode);  // 0 + scan code
bool KeyAvailable();
uint8_t PopKey();
// Notches of the mouse wheel (positive: up, away from the user) as the keys
// the program already reads: on the graphics screen + and - (zoom), on the
// text screen Up and Down.
void PushWheel(int notches);
void ClearKeys();

// Mouse: the backends report presses, releases and moves; a held button is
// reported as kind 8 by the poll itself while nothing new is queued.
void PushMouse(uint16_t kind, uint8_t buttons, int column, int row);
bool MouseEventAvailable();
MouseEvent PopMouse();
uint8_t ButtonsHeld();
void ClearMouse();

// Requests from the keyboard or signals, acted on at the next poll.
void RequestBreak();
void RequestPrintScreen();
bool TakeBreakRequest();
bool TakePrintScreenRequest();
// The speed keys, in the order they came (a few are kept; more are dropped).
void RequestSpeedKey(SpeedKey key);
bool TakeSpeedKey(SpeedKey& key);

}  // namespace kd::input
