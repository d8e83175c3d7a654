#include "platform/platform_state.h"

namespace kd {

PlatformState Platform;

namespace vga {

DisplayState& Display = Platform.Display;

}  // namespace vga

}  // namespace kd
