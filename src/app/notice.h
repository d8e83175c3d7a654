// The notice of the frame's row 3 and of the title screen, kept scrambled in
// the program image and made readable at start-up, and the notice screen.
#pragma once

#include <cstdint>

namespace kd {

extern const uint8_t* const ScrambledNotice;
extern const int ScrambledNoticeLength;

// The notice screen of Alt+I: five lines, until a key or a click.
void ShowNoticeScreen();

}  // namespace kd
