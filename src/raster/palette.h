// The 16 colours of the graphics screen as the display's 6-bit levels, and
// as 8-bit RGB the way the screen shows them (level x 255 / 63, rounded).
// The platform sets the same table into the display (and shows the text
// screen in the same colours); pictures outside the screen (PNG, films) take
// their colours from here.
#pragma once

#include <array>
#include <cstdint>

namespace kd::raster {

inline constexpr uint8_t VgaPalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// A palette register (0..63 per component; the display keeps six bits) as
// 0x00RRGGBB.
constexpr uint32_t LevelsRgb(const uint8_t levels[3]) {
  uint32_t rgb = 0;
  for (int i = 0; i < 3; ++i) rgb = (rgb << 8) | (((levels[i] & 63u) * 255u + 31u) / 63u);
  return rgb;
}

// The colour numbers by name.
inline constexpr uint8_t Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
                         DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13,
                         Yellow = 14, White = 15;

// 0xRRGGBB of colour 0..15 (only the low four bits count).
constexpr uint32_t PaletteRgb(int colour) { return LevelsRgb(VgaPalette[colour & 15]); }

// The 16 colours as 0x00RRGGBB, one table.
inline constexpr std::array<uint32_t, 16> VgaPaletteRgb = [] {
  std::array<uint32_t, 16> rgb{};
  for (int i = 0; i < 16; ++i) rgb[i] = PaletteRgb(i);
  return rgb;
}();

}  // namespace kd::raster
