// The files that the script's dump lines write: the text screen as UTF-8
// text, its attributes as hex digits, the graphics screen as a PNG.
#pragma once

#include <string>
#include <string_view>

#include "platform/vga.h"

namespace kd::headless {

// 25 lines of 80 characters, code page 437 shown as Unicode, each ended by "\n".
std::string TextDump(const vga::DisplayState& display);
// 25 lines of 80 attributes, two upper-case hex digits each, each ended by "\n".
std::string AttributeDump(const vga::DisplayState& display);
// The 640x480 graphics screen in the palette's colours.
bool WriteGraphicsDump(const vga::DisplayState& display, const std::string& path);

bool WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace kd::headless
