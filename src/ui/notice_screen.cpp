// The notice screen of Alt+I and the unscrambling of the texts kept
// scrambled in the program image.
#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/mouse.h"
#include "app/screens/config.h"
#include "ui/menu.h"
#include "ui/scramble.h"
#include "ui/screen.h"

namespace kd {

namespace {

constexpr auto Notice1 = Scramble("Kosmodyn 1.34E - Simulating Interacting Galaxies");
constexpr auto Notice2 = Scramble("Two disc galaxies meet, shown as a moving 3-D picture.");
constexpr auto Notice3 = Scramble("Kosmodyn is free: use it, copy it and give it away.");
constexpr auto Notice4 = Scramble("Press F1 in any menu or dialog for help on the spot.");
constexpr auto Notice5 = Scramble("Press a key or click to return to the main menu.");

// Gives the five texts one common type, since a std::array of each length is a type of its own. It
// owns nothing: Bytes points into the Notice constants, which last as long as the program.
struct ScrambledText {
  const uint8_t* Bytes;
  int Length;
};

template <std::size_t N>
constexpr ScrambledText Text(const std::array<uint8_t, N>& bytes) {
  return {bytes.data(), static_cast<int>(N)};
}

constexpr ScrambledText NoticeTexts[] = {Text(Notice1), Text(Notice2), Text(Notice3), Text(Notice4), Text(Notice5)};

}  // namespace

std::string Unscramble(const uint8_t* scrambled, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>(scrambled[i] ^ ScrambleKey(static_cast<std::size_t>(i)));
  }
  return text;
}

void ShowNoticeScreen() {
  SetTextAttr(Kit().Colors.HighlightAttr);
  HidePointer();
  SetWindow(1, 1, TextColumns, TextRows);
  ClearWindow();
  int row = 8;
  for (const ScrambledText& scrambled : NoticeTexts) {
    const std::string text = Unscramble(scrambled.Bytes, scrambled.Length);
    // Centres the text on column 40: the first one has 48 characters, so it starts at 40 - 24 = 16
    // and ends in column 63.
    GotoXY(40 - static_cast<int>(text.size()) / 2, row);
    WriteText(text);
    row += 2;
  }
  ShowPointer();
  WaitAndSwallowInput();
  // WaitAndSwallowInput returns as soon as a button goes down. Waiting for its release here keeps
  // the same click from reaching the menu.
  WaitButtonRelease();
  // ClearWindow wiped the whole screen, so the frame has to be drawn anew.
  DrawMainFrame();
}

}  // namespace kd
