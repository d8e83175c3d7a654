// The texts of the frame: its title, and the notice of its row 3 and of the
// title screen, kept scrambled in the program image and made readable at
// start-up; and the notice screen.
#pragma once

#include <cstdint>

#include "engine/program_version.h"

namespace kd {

// The title of the frame's row 2 (followed by a blank and the credit notice).
inline constexpr char FrameTitle[] = "SIMULATING INTERACTING GALAXIES - " KD_PROGRAM_TITLE " (c) 2026 Kosmodyn team";

extern const uint8_t* const ScrambledNotice;
extern const int ScrambledNoticeLength;

// The notice screen of Alt+I: five lines, until a key or a click.
void ShowNoticeScreen();

}  // namespace kd
