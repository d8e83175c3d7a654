/*
 * Fits text and numbers into fields of a given width, showing stars instead of a value cut short,
 * which could be misread.
 */
#include "ui/fixed_width.h"

#include <cmath>

#include "platform/console.h"

namespace kd {

// A negative width counts as 0, as it would otherwise convert to a huge length.
std::string Stars(int width) { return std::string(width > 0 ? width : 0, '*'); }

std::string FitToWidth(const std::string& text, int width) {
  return static_cast<int>(text.size()) <= width ? text : Stars(width);
}

std::string FixedWidthReal(double value, int width, int decimals) {
  if (!std::isfinite(value)) return Stars(width);
  return FitToWidth(FormatReal(value, 0, decimals), width);
}

}  // namespace kd
