// The window's keys and pointer positions as the PC's codes and text cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/input_mapping.h"

namespace kd::window {
namespace {

using K = WindowKey;
constexpr Modifiers None{};
constexpr Modifiers Shift{true, false, false, false};
constexpr Modifiers Ctrl{false, true, false, false};
constexpr Modifiers Alt{false, false, true, false};
constexpr Modifiers CtrlAlt{false, true, true, false};
constexpr Modifiers NumLock{false, false, false, true};

constexpr KeyAction Code(uint8_t c) { return {KeyAction::Code, c}; }
constexpr KeyAction Ext(uint8_t c) { return {KeyAction::Extended, c}; }
constexpr KeyAction Act(KeyAction::Kind kind) { return {kind, 0}; }

struct KeyCase {
  const char* Name;
  WindowKey Key;
  Modifiers Mods;
  KeyAction Expected;  // KeepsText is checked separately
};

TEST(WindowKeys, KeysBecomePcCodes) {
  const KeyCase cases[] = {
      {"Enter", K::Return, None, Code(13)},
      {"keypad Enter", K::KeypadEnter, None, Code(13)},
      {"Esc", K::Escape, None, Code(27)},
      {"Backspace", K::Backspace, None, Code(8)},
      {"Tab", K::Tab, None, Code(9)},
      {"Shift+Tab", K::Tab, Shift, Ext(15)},
      {"Ctrl+A", WindowKey('a'), Ctrl, Code(1)},
      {"Ctrl+Y", WindowKey('y'), Ctrl, Code(25)},
      {"Ctrl+Z", WindowKey('z'), Ctrl, Code(26)},
      {"F1", K::F1, None, Ext(59)},
      {"F10", K::F10, None, Ext(68)},
      {"Alt+F4", K::F4, Alt, Ext(107)},
      {"F12", K::F12, None, Ext(134)},
      {"Home", K::Home, None, Ext(71)},
      {"Up", K::Up, None, Ext(72)},
      {"PgUp", K::PageUp, None, Ext(73)},
      {"Left", K::Left, None, Ext(75)},
      {"Right", K::Right, None, Ext(77)},
      {"End", K::End, None, Ext(79)},
      {"Down", K::Down, None, Ext(80)},
      {"PgDn", K::PageDown, None, Ext(81)},
      {"Ins", K::Insert, None, Ext(82)},
      {"Del", K::Delete, None, Ext(83)},
      {"Shift+Down", K::Down, Shift, Ext(80)},
      {"Ctrl+Home", K::Home, Ctrl, Ext(119)},
      {"keypad 8 without NumLock", K::Keypad8, None, Ext(72)},
      {"keypad 3 without NumLock", K::Keypad3, None, Ext(81)},
      {"keypad 0 without NumLock", K::Keypad0, None, Ext(82)},
      {"keypad . without NumLock", K::KeypadPeriod, None, Ext(83)},
      {"keypad 5 without NumLock", K::Keypad5, None, {}},
      {"keypad 8 with NumLock", K::Keypad8, NumLock, {}},
      {"Shift+keypad 8 with NumLock", K::Keypad8, {true, false, false, true}, Ext(72)},
      {"Alt+I", WindowKey('i'), Alt, Ext(23)},
      {"Alt+1", WindowKey('1'), Alt, Ext(120)},
      {"Alt+0", WindowKey('0'), Alt, Ext(129)},
      {"letter", WindowKey('a'), None, {}},
      {"Shift+letter", WindowKey('a'), Shift, {}},
      {"digit", WindowKey('7'), None, {}},
      {"Ctrl+Alt+letter", WindowKey('i'), CtrlAlt, {}},
      {"unknown key", K::None, None, {}},
      {"Ctrl+Break", K::Pause, Ctrl, Act(KeyAction::Break)},
      {"Pause alone", K::Pause, None, {}},
      {"Ctrl+C", WindowKey('c'), Ctrl, Act(KeyAction::Break)},
      {"Print Screen", K::PrintScreen, None, Act(KeyAction::PrintScreen)},
      {"Shift+F12", K::F12, Shift, Act(KeyAction::PrintScreen)},
      {"Alt+Enter", K::Return, Alt, Act(KeyAction::ToggleFullScreen)},
      {"Alt+F12", K::F12, Alt, Act(KeyAction::ToggleScaling)},
      {"Alt+F11 stays a PC key", K::F11, Alt, Ext(139)},
      // The speed keys of PC emulators, not keys of the program.
      {"Ctrl+F11", K::F11, Ctrl, {KeyAction::Speed, static_cast<uint8_t>(SpeedKey::Slower)}},
      {"Ctrl+F12", K::F12, Ctrl, {KeyAction::Speed, static_cast<uint8_t>(SpeedKey::Faster)}},
      {"Ctrl+F10", K::F10, Ctrl, {KeyAction::Speed, static_cast<uint8_t>(SpeedKey::ToggleUnpaced)}},
  };
  for (const KeyCase& c : cases) {
    KeyAction got = TranslateKey(c.Key, c.Mods);
    EXPECT_EQ(got.What, c.Expected.What) << c.Name;
    EXPECT_EQ(int(got.Value), int(c.Expected.Value)) << c.Name;
  }
}

TEST(WindowKeys, AltLettersGiveTheirScanCodes) {
  const std::string table =
      "Q16 W17 E18 R19 T20 Y21 U22 I23 O24 P25 A30 S31 D32 F33 G34 H35 J36 K37 L38 "
      "Z44 X45 C46 V47 B48 N49 M50";
  for (size_t i = 0; i < table.size(); i += 4) {
    const char letter = static_cast<char>(table[i] - 'A' + 'a');
    const int scan = std::stoi(table.substr(i + 1, 2));
    EXPECT_EQ(TranslateKey(WindowKey(letter), Alt), Ext(static_cast<uint8_t>(scan))) << table[i];
  }
}

// The text that the window sends with a key press is the key only when the
// press itself gave nothing: Alt+I must not also type an "i".
TEST(WindowKeys, TextIsKeptOnlyForPlainCharacters) {
  EXPECT_TRUE(TranslateKey(WindowKey('a'), None).KeepsText);
  EXPECT_TRUE(TranslateKey(WindowKey('a'), Shift).KeepsText);
  EXPECT_TRUE(TranslateKey(K::Keypad8, NumLock).KeepsText);
  EXPECT_FALSE(TranslateKey(WindowKey('i'), Alt).KeepsText);
  EXPECT_FALSE(TranslateKey(WindowKey('x'), Alt).KeepsText);  // Alt+letter without a code still types nothing
  EXPECT_FALSE(TranslateKey(WindowKey('1'), Ctrl).KeepsText);
  EXPECT_FALSE(TranslateKey(K::Return, None).KeepsText);
}

// Typed text arrives as UTF-8 and enters the program in code page 437.
TEST(WindowText, TypedTextBecomesCodePage437) {
  struct {
    const char* Typed;
    std::string Expected;
  } const cases[] = {
      {"a", "a"},
      {"Az 9,", "Az 9,"},
      {"\xC3\xA4\xC3\xA9", "\x84\x82"},      // \u00E4 \u00E9
      {"\xC2\xBD\xE2\x96\x91", "\xAB\xB0"},  // one half, light shade
      {"\xE2\x82\xAC", ""},                  // the euro sign has no code
      {"x\xF0\x9F\x98\x80y", "xy"},          // code page 437 has no emoji
      {"\xC3", ""},                          // cut off
      {"\xC3(", "("},                        // broken sequence
      {"\xFF\x80"
       "a",
       "a"},
  };
  for (const auto& c : cases) {
    std::string got;
    ForEachTypedCode(c.Typed, [&](uint8_t code) { got += static_cast<char>(code); });
    EXPECT_EQ(got, c.Expected) << c.Typed;
  }
}

// A wheel with clicks gives whole notches; a touchpad's fractions add up,
// and a turn back does not first use up the other way's rest.
TEST(WindowWheel, AmountsBecomeWholeNotches) {
  struct {
    const char* What;
    std::vector<float> Amounts;
    std::vector<int> Notches;
  } const cases[] = {
      {"clicks", {1, 1, -1, 3}, {1, 1, -1, 3}},
      {"fractions", {0.4f, 0.4f, 0.4f, 0.9f}, {0, 0, 1, 1}},
      {"downward fractions", {-0.6f, -0.6f, -1.5f}, {0, -1, -1}},
      {"a turn back starts afresh", {0.9f, -0.5f, -0.6f, 0.2f}, {0, 0, -1, 0}},
      {"nothing", {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    WheelNotches wheel;
    std::vector<int> got;
    for (float amount : c.Amounts) got.push_back(wheel.Take(amount));
    EXPECT_EQ(got, c.Notches) << c.What;
  }
}

}  // namespace
}  // namespace kd::window
