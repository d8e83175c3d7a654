// Pictures of the screen as PNG files, for screen dumps.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

// Writes width x height pixels (0x00RRGGBB, row 0 first) as an 8-bit RGB PNG.
// False when the file cannot be created or written.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace kd
