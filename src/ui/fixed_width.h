// Numbers in the fields of a screen. A value that fits its field is written
// as the screens always wrote it (no padding); one that is wider, or not a
// finite number at all, fills the field with '*', as fixed-width number
// output does. So a value from a file never runs into the next cell.
#pragma once

#include <string>

namespace kd {

std::string Stars(int width);
// The text itself when it has at most width characters, else width '*'.
std::string FitToWidth(const std::string& text, int width);
// The value with the given decimals as FormatReal writes it, within width.
std::string FixedWidthReal(double value, int width, int decimals);

}  // namespace kd
