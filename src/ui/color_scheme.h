// The four attributes every text screen of the kit is drawn with.
#pragma once

#include <cstdint>

namespace kd {

struct ColorScheme {
  uint8_t NormalAttr = 0x5E;     // text and frame on the background
  uint8_t ItemAttr = 0x5E;       // a menu item that is not highlighted
  uint8_t HighlightAttr = 0x30;  // the highlight bar, an edited field, a chosen option
  uint8_t HeadingAttr = 0x5B;    // the title in row 2
};

}  // namespace kd
