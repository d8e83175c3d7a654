// The browser's keys by KeyboardEvent.code (the key's place on the keyboard,
// whatever the layout) as the window's key names, so that the browser shares
// the window's table of PC codes. Free of emscripten: tested natively.
#pragma once

#include <string_view>

#include "platform/sdl/input_mapping.h"

namespace kd::web {

using window::WindowKey;

namespace detail {

struct NamedCode {
  std::string_view Code;
  WindowKey Key;
};

constexpr NamedCode NamedCodes[] = {
    {"Backspace", WindowKey::Backspace},
    {"Tab", WindowKey::Tab},
    {"Enter", WindowKey::Return},
    {"Escape", WindowKey::Escape},
    {"F1", WindowKey::F1},
    {"F2", WindowKey::F2},
    {"F3", WindowKey::F3},
    {"F4", WindowKey::F4},
    {"F5", WindowKey::F5},
    {"F6", WindowKey::F6},
    {"F7", WindowKey::F7},
    {"F8", WindowKey::F8},
    {"F9", WindowKey::F9},
    {"F10", WindowKey::F10},
    {"F11", WindowKey::F11},
    {"F12", WindowKey::F12},
    {"Home", WindowKey::Home},
    {"End", WindowKey::End},
    {"PageUp", WindowKey::PageUp},
    {"PageDown", WindowKey::PageDown},
    {"ArrowUp", WindowKey::Up},
    {"ArrowDown", WindowKey::Down},
    {"ArrowLeft", WindowKey::Left},
    {"ArrowRight", WindowKey::Right},
    {"Insert", WindowKey::Insert},
    {"Delete", WindowKey::Delete},
    {"Numpad0", WindowKey::Keypad0},
    {"Numpad1", WindowKey::Keypad1},
    {"Numpad2", WindowKey::Keypad2},
    {"Numpad3", WindowKey::Keypad3},
    {"Numpad4", WindowKey::Keypad4},
    {"Numpad5", WindowKey::Keypad5},
    {"Numpad6", WindowKey::Keypad6},
    {"Numpad7", WindowKey::Keypad7},
    {"Numpad8", WindowKey::Keypad8},
    {"Numpad9", WindowKey::Keypad9},
    {"NumpadDecimal", WindowKey::KeypadPeriod},
    {"NumpadEnter", WindowKey::KeypadEnter},
    {"Pause", WindowKey::Pause},
    {"PrintScreen", WindowKey::PrintScreen},
};

}  // namespace detail

// KeyA..KeyZ and Digit0..Digit9 are the letters and digits of the US places
// (Ctrl+Z stays 26 on a German keyboard, as on the PC with its own driver);
// keys without a name here (the modifiers themselves, media keys) are None.
constexpr WindowKey KeyOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<WindowKey>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<WindowKey>(code[5]);
  for (const detail::NamedCode& named : detail::NamedCodes)
    if (named.Code == code) return named.Key;
  return WindowKey::None;
}

// Keys that the browser keeps for itself: closing the tab and opening a new
// tab or window are never taken from the user.
constexpr bool BrowserKeepsKey(std::string_view code, bool ctrl, bool alt) {
  if (!ctrl || alt) return false;
  return code == "KeyW" || code == "KeyT" || code == "KeyN" || code == "Tab";
}

}  // namespace kd::web
