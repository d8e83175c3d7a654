// One renderer of cells and pixels for the window and for screen dumps, so
// that both show the same picture.
#pragma once

#include <cstdint>
#include <span>

#include "platform/changed_rows.h"
#include "platform/vga.h"

namespace kd {

constexpr int TextPixelWidth = 640, TextPixelHeight = 400;

// Renders what the display shows now into out (0x00RRGGBB, row 0 first):
// 640x400 for the text screen, 640x480 for the graphics screen. blinkOn is the
// phase of the blinking cursor and of attribute bit 7 (on: cursor drawn,
// blinking characters shown). Returns the height.
int RenderDisplay(const vga::DisplayState& display, bool blinkOn, uint32_t* out);
// Whether the picture differs between the two blink phases: the text cursor
// is shown, or a character has attribute bit 7.
bool SomethingBlinks(const vga::DisplayState& display);
// Colour numbers (their low four bits) to 0x00RRGGBB through the palette.
void ConvertIndexedPixels(const uint8_t* pixels, int count, const uint32_t palette[16], uint32_t* out);
// The graphics screen alone in the palette's colours, 640x480.
void RenderGraphics(const vga::DisplayState& display, uint32_t* out);
// Only the pixels of the graphics screen written since the last call (all
// of them after MarkAllTouched) into out, which holds the rest from before;
// gives their rows as bands and clears the marks.
int RenderTouchedRows(vga::DisplayState& display, uint32_t* out, std::span<RowBand> bands);
void MarkAllTouched(vga::DisplayState& display);

}  // namespace kd
