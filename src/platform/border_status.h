// The title bar's status, drawn small in the black border around the
// picture: in full screen there is no title bar, and a finished or paused
// run must not look frozen. Free of SDL, so that it can be tested alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace kd {

// The status's place in the window; empty when no border can hold it.
struct BorderArea {
  int X = 0, Y = 0, Width = 0, Height = 0;
  friend bool operator==(const BorderArea&, const BorderArea&) = default;
};

// Enough for a line across a 1280-pixel border or eight lines of a side one.
constexpr int BorderStatusPitch = 1280, BorderStatusRows = 80;
// A dark grey that shows without drawing the eye from the picture.
constexpr uint32_t BorderStatusColour = 0x555555;

// Draws `text` (the title's UTF-8) in the 8x8 font into `pixels`
// (BorderStatusPitch wide, BorderStatusRows high, 0x00RRGGBB; the area's
// pixels from its top-left corner): on one line in the border below the
// picture when that is high enough, else in the left border one part of
// "A - B - C" a line, at its foot. Characters beyond the border are cut.
BorderArea DrawBorderStatus(std::string_view text, int windowWidth, int windowHeight, int pictureX, int pictureY,
                            int pictureHeight, uint32_t* pixels);

}  // namespace kd
