// The notice screen of Alt+I on the main menu, its texts kept scrambled in
// the program image.
#include <array>
#include <string_view>

#include "app/notice.h"
#include "engine/program_version.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "ui/scramble.h"
#include "ui/screen.h"

namespace kd {

namespace {

constexpr auto Notice1 = Scramble(KD_PROGRAM_TITLE " - Simulating Interacting Galaxies");
constexpr auto Notice2 = Scramble("Two disc galaxies meet, shown as a moving 3-D picture.");
constexpr auto Notice3 = Scramble("Kosmodyn is free: use it, copy it and give it away.");
constexpr auto Notice4 = Scramble("Press F1 in any menu or dialog for help on the spot.");
constexpr auto Notice5 = Scramble("Press a key or click to return to the main menu.");

// The scrambled arrays differ in type by their length; this pointer and length let them share one
// table. It owns nothing and refers to the constants above.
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

// Clears the whole text screen, so the main frame has to be drawn again at the end. The button
// release is awaited first, so that the click which ended the notice is over by then.
void ShowNoticeScreen() {
  SetTextAttr(Kit().Colors.HighlightAttr);
  HidePointer();
  SetWindow(1, 1, TextColumns, TextRows);
  ClearWindow();
  int row = 8;
  for (const ScrambledText& scrambled : NoticeTexts) {
    const std::string text = Unscramble(scrambled.Bytes, scrambled.Length);
    // Centres on column 40: a text of 50 characters starts at column 15. The five lines fall on
    // rows 8, 10, 12, 14 and 16.
    GotoXY(40 - static_cast<int>(text.size()) / 2, row);
    WriteText(text);
    row += 2;
  }
  ShowPointer();
  WaitAndSwallowInput();
  WaitButtonRelease();
  DrawMainFrame();
}

}  // namespace kd
