// The colour menu: six colours split from the colour scheme, a live sample,
// presets, and Save changes.
#pragma once

#include <cstdint>

#include "app/commands.h"

namespace kd {

struct ColorChoice {
  uint8_t Background;
  uint8_t TextColor;
  uint8_t HighlightBackground;
  uint8_t HighlightText;
  uint8_t HeadingColor;
  uint8_t ItemBackground;
};

void UnpackColorScheme();
void PackColorScheme();
void DrawColorMenuScreen();
void DrawColorSample();
void ChangeColors(Command command);

}  // namespace kd
