// The notice of the frame's row 3 and of the title screen, kept scrambled in
// the program image and made readable at start-up.
#pragma once

#include <cstdint>

namespace kd {

extern const uint8_t* const ScrambledNotice;
extern const int ScrambledNoticeLength;

}  // namespace kd
