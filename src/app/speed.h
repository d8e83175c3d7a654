// The emulated machine's speed, changed while the program runs: Ctrl+F11
// slower, Ctrl+F12 faster, Ctrl+F10 as fast as the host can.
#pragma once

#include <cstdint>

#include "platform/system.h"

namespace kd {

// About 25% up or down, at least one step, within 1..32767.
int16_t FasterIndex(int16_t index);
int16_t SlowerIndex(int16_t index);
// The speed keys' hook: the performance index in memory follows (the MODEL
// screen predicts from it; Save changes and Adjust store it). Slower or
// faster also ends "as fast as the host can".
void ChangeSpeed(SpeedKey key);

}  // namespace kd
