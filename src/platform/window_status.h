// The status beside the program's name in the window's title (the page's
// title in the browser), outside the emulated screen.
#pragma once

#include <string_view>

namespace kd {

void SetWindowStatus(std::string_view status);  // empty: the name alone

}  // namespace kd
