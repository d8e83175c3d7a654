// The browser's keys by KeyboardEvent.code reach the window's table of PC
// codes: the US places of letters and digits whatever the layout, the named
// keys, and the few keys the browser keeps.
#include <gtest/gtest.h>

#include "platform/web/key_codes.h"

namespace kd::web {
namespace {

TEST(WebKeyCodes, CodesNameTheWindowsKeys) {
  const struct {
    const char* Code;
    WindowKey Key;
  } rows[] = {
      {"KeyA", WindowKey{'a'}},
      {"KeyZ", WindowKey{'z'}},
      {"Digit0", WindowKey{'0'}},
      {"Digit9", WindowKey{'9'}},
      {"F1", WindowKey::F1},
      {"F12", WindowKey::F12},
      {"Numpad7", WindowKey::Keypad7},
      {"NumpadDecimal", WindowKey::KeypadPeriod},
      {"NumpadEnter", WindowKey::KeypadEnter},
      {"Enter", WindowKey::Return},
      {"ArrowLeft", WindowKey::Left},
      {"PageDown", WindowKey::PageDown},
      {"Pause", WindowKey::Pause},
      {"PrintScreen", WindowKey::PrintScreen},
      // Keys whose character comes from the layout, and keys of no PC.
      {"Space", WindowKey::None},
      {"Minus", WindowKey::None},
      {"ShiftLeft", WindowKey::None},
      {"KeyAB", WindowKey::None},
      {"Key", WindowKey::None},
      {"", WindowKey::None},
  };
  for (const auto& row : rows) EXPECT_EQ(KeyOfCode(row.Code), row.Key) << row.Code;
}

TEST(WebKeyCodes, ThePcCodesOfBrowserKeys) {
  window::Modifiers ctrl;
  ctrl.Ctrl = true;
  window::Modifiers alt;
  alt.LeftAlt = true;
  // Ctrl+Z is 26 on any layout; Alt+X gives 0 and X's scan code.
  EXPECT_EQ(window::TranslateKey(KeyOfCode("KeyZ"), ctrl).Value, 26);
  EXPECT_EQ(window::TranslateKey(KeyOfCode("KeyX"), alt).What, window::KeyAction::Extended);
  EXPECT_EQ(window::TranslateKey(KeyOfCode("KeyX"), alt).Value, 45);
  EXPECT_EQ(window::TranslateKey(KeyOfCode("F10"), ctrl).What, window::KeyAction::Speed);
  EXPECT_EQ(window::TranslateKey(KeyOfCode("F1"), {}).Value, 59);
}

TEST(WebKeyCodes, TheBrowserKeepsClosingAndOpeningTabs) {
  const struct {
    const char* Code;
    bool Ctrl, Alt, Kept;
  } rows[] = {
      {"KeyW", true, false, true},  {"KeyT", true, false, true},   {"KeyN", true, false, true},
      {"Tab", true, false, true},   {"KeyW", false, false, false}, {"KeyW", true, true, false},
      {"KeyZ", true, false, false}, {"F4", false, true, false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(BrowserKeepsKey(row.Code, row.Ctrl, row.Alt), row.Kept) << row.Code << " " << row.Ctrl << row.Alt;
}

}  // namespace
}  // namespace kd::web
