// How the window's keys, typed text and pointer positions become the PC's key
// codes and 0-based text cells. Free of SDL, so that the tables can be tested
// on their own; the window backend names the keys and feeds them in.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/cp437.h"
#include "platform/system.h"

namespace kd::window {

// The keys by name. Letters and digits are their lower-case ASCII codes (as
// SDL's key codes are); the keys without a character follow from 256 on.
enum class WindowKey : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  F1 = 256,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  Insert,
  Delete,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod,
  KeypadEnter,
  Pause,
  PrintScreen,
};

struct Modifiers {
  bool Shift = false;
  bool Ctrl = false;
  bool LeftAlt = false;  // the right Alt (AltGr) produces characters and is not Alt here
  bool NumLock = false;
};

struct KeyAction {
  enum Kind : uint8_t { Ignore, Code, Extended, Break, PrintScreen, ToggleFullScreen, ToggleScaling, Speed };
  Kind What = Ignore;
  // The code, the scan code after the 0 of an extended key, or the SpeedKey.
  uint8_t Value = 0;
  // The text that the window sends for the same key press stands for the key
  // (an ordinary character): it is passed on only then.
  bool KeepsText = false;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

namespace detail {

// A table entry: 0 nothing, 1..255 an ordinary code, Ext + n the extended key 0, n.
constexpr int Ext = 0x100;

struct KeyRow {
  WindowKey Key;
  int Plain, Shifted, Control, Alt;
};

// The PC BIOS codes of the keys without a character.
constexpr KeyRow NamedKeys[] = {
    {WindowKey::Escape, 27, 27, 27, 0},
    {WindowKey::Backspace, 8, 8, 127, 0},
    {WindowKey::Tab, 9, Ext + 15, 0, 0},
    {WindowKey::Return, 13, 13, 10, 0},
    {WindowKey::KeypadEnter, 13, 13, 10, 0},
    {WindowKey::F1, Ext + 59, Ext + 84, Ext + 94, Ext + 104},
    {WindowKey::F2, Ext + 60, Ext + 85, Ext + 95, Ext + 105},
    {WindowKey::F3, Ext + 61, Ext + 86, Ext + 96, Ext + 106},
    {WindowKey::F4, Ext + 62, Ext + 87, Ext + 97, Ext + 107},
    {WindowKey::F5, Ext + 63, Ext + 88, Ext + 98, Ext + 108},
    {WindowKey::F6, Ext + 64, Ext + 89, Ext + 99, Ext + 109},
    {WindowKey::F7, Ext + 65, Ext + 90, Ext + 100, Ext + 110},
    {WindowKey::F8, Ext + 66, Ext + 91, Ext + 101, Ext + 111},
    {WindowKey::F9, Ext + 67, Ext + 92, Ext + 102, Ext + 112},
    {WindowKey::F10, Ext + 68, Ext + 93, Ext + 103, Ext + 113},
    {WindowKey::F11, Ext + 133, Ext + 135, Ext + 137, Ext + 139},
    {WindowKey::F12, Ext + 134, Ext + 136, Ext + 138, Ext + 140},
    {WindowKey::Home, Ext + 71, Ext + 71, Ext + 119, 0},
    {WindowKey::Up, Ext + 72, Ext + 72, 0, 0},
    {WindowKey::PageUp, Ext + 73, Ext + 73, Ext + 132, 0},
    {WindowKey::Left, Ext + 75, Ext + 75, Ext + 115, 0},
    {WindowKey::Right, Ext + 77, Ext + 77, Ext + 116, 0},
    {WindowKey::End, Ext + 79, Ext + 79, Ext + 117, 0},
    {WindowKey::Down, Ext + 80, Ext + 80, 0, 0},
    {WindowKey::PageDown, Ext + 81, Ext + 81, Ext + 118, 0},
    {WindowKey::Insert, Ext + 82, Ext + 82, 0, 0},
    {WindowKey::Delete, Ext + 83, Ext + 83, 0, 0},
};

// The keypad without NumLock works as the cursor block.
constexpr WindowKey KeypadAsCursorKey[] = {
    WindowKey::Insert, WindowKey::End,   WindowKey::Down, WindowKey::PageDown, WindowKey::Left,
    WindowKey::None,   WindowKey::Right, WindowKey::Home, WindowKey::Up,       WindowKey::PageUp,
};

// PC scan codes of the letter keys, a to z (Alt+letter gives 0 and this code).
constexpr uint8_t LetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr KeyAction FromEntry(int entry) {
  if (entry == 0) return {};
  if (entry >= Ext) return {KeyAction::Extended, static_cast<uint8_t>(entry - Ext)};
  return {KeyAction::Code, static_cast<uint8_t>(entry)};
}

constexpr KeyAction Translate(WindowKey key, Modifiers mods) {
  const auto k = static_cast<int32_t>(key);
  const bool alt = mods.LeftAlt && !mods.Ctrl;
  const bool ctrl = mods.Ctrl && !mods.LeftAlt;

  if ((key == WindowKey::Return || key == WindowKey::KeypadEnter) && alt) return {KeyAction::ToggleFullScreen};
  if (key == WindowKey::Pause && mods.Ctrl) return {KeyAction::Break};
  if (key == WindowKey::PrintScreen) return {KeyAction::PrintScreen};
  if (key == WindowKey::F12 && mods.Shift && !mods.Ctrl && !mods.LeftAlt) return {KeyAction::PrintScreen};
  // Sharp or filling scaling: a key that the program never reads and the
  // desktops leave alone.
  if (key == WindowKey::F12 && alt && !mods.Shift) return {KeyAction::ToggleScaling};
  // The speed keys of PC emulators; the program never read these codes.
  if (ctrl && !mods.Shift && (key == WindowKey::F10 || key == WindowKey::F11 || key == WindowKey::F12)) {
    const SpeedKey speed = key == WindowKey::F11   ? SpeedKey::Slower
                           : key == WindowKey::F12 ? SpeedKey::Faster
                                                   : SpeedKey::ToggleUnpaced;
    return {KeyAction::Speed, static_cast<uint8_t>(speed)};
  }

  if (k >= 'a' && k <= 'z') {
    if (ctrl && k == 'c') return {KeyAction::Break};
    if (ctrl) return {KeyAction::Code, static_cast<uint8_t>(k - 'a' + 1)};
    if (alt) return {KeyAction::Extended, LetterScanCodes[k - 'a']};
    return {};
  }
  if (k >= '0' && k <= '9') {
    // Alt+1 .. Alt+9, Alt+0 give 0, 120 .. 129.
    if (alt) return {KeyAction::Extended, static_cast<uint8_t>(k == '0' ? 129 : 119 + (k - '0'))};
    return {};
  }

  if (key >= WindowKey::Keypad0 && key <= WindowKey::KeypadPeriod) {
    // Shift inverts NumLock, as on the PC; the digits then arrive as text.
    if (mods.NumLock != mods.Shift) return {};
    key = key == WindowKey::KeypadPeriod
              ? WindowKey::Delete
              : KeypadAsCursorKey[static_cast<int32_t>(key) - static_cast<int32_t>(WindowKey::Keypad0)];
    mods.Shift = false;
  }

  for (const KeyRow& row : NamedKeys) {
    if (row.Key != key) continue;
    if (mods.LeftAlt && mods.Ctrl) return {};
    return FromEntry(alt ? row.Alt : ctrl ? row.Control : mods.Shift ? row.Shifted : row.Plain);
  }
  return {};
}

}  // namespace detail

// The PC codes of one key press. An ordinary character is left to the text
// that the window sends with it (KeepsText), so that the keyboard layout and
// AltGr give the characters they show.
constexpr KeyAction TranslateKey(WindowKey key, Modifiers mods) {
  KeyAction action = detail::Translate(key, mods);
  action.KeepsText = action.What == KeyAction::Ignore && !mods.Ctrl && !mods.LeftAlt;
  return action;
}

// The code page 437 codes of typed text (UTF-8), each passed to push;
// characters without a code and broken sequences are dropped.
template <typename Push>
void ForEachTypedCode(std::string_view utf8, Push push) {
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const int length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (length == 0 || i + length > utf8.size()) {
      ++i;
      continue;
    }
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int j = 1; j < length; ++j) {
      const auto next = static_cast<uint8_t>(utf8[i + j]);
      if ((next & 0xC0) != 0x80) valid = false;
      ch = (ch << 6) | (next & 0x3F);
    }
    if (!valid) {
      ++i;
      continue;
    }
    i += length;
    const int code = UnicodeToCp437(ch);
    if (code > 0 && code < 256) push(static_cast<uint8_t>(code));
  }
}

// The wheel in whole notches. A wheel with clicks gives one unit a notch; a
// touchpad gives fractions, which add up to a notch here; a turn back
// starts afresh rather than first undoing what was left over.
class WheelNotches {
 public:
  // The whole notches that `amount` (positive: up) completes.
  constexpr int Take(float amount) {
    if ((amount > 0 && rest_ < 0) || (amount < 0 && rest_ > 0)) rest_ = 0;
    rest_ += amount;
    const int notches = static_cast<int>(rest_);  // toward zero: the fraction waits
    rest_ -= static_cast<float>(notches);
    return notches;
  }

 private:
  float rest_ = 0;
};

// A text cell, 0-based (window_scaling.h finds the one under the pointer).
struct Cell {
  int Column = 0, Row = 0;
};

}  // namespace kd::window
