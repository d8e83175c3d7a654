/*
 * Draws the whole title picture in colours that are still black, then shows and hides it by
 * changing the palette alone. TitleScreen opens the graphics mode, draws, fades in, waits and
 * fades out before it closes the mode again. FadeStep is the only link between the two fades: it
 * edits the shared TitlePalette and loads it, so no pixel is drawn twice.
 */
#include "app/title.h"

#include <cstring>

#include "engine/program_version.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "app/session.h"
#include "ui/screen.h"

namespace kd {

namespace {

// FadeStep writes entries 1 to 4 only; the others keep the zeros that TitleScreen puts in.
uint8_t TitlePalette[16][3];

void PlotStar(int x, int y, uint8_t colour) {
  PutPixel(x, y, colour);
  PutPixel(x + 1, y, colour);
  PutPixel(x, y + 1, colour);
  PutPixel(x + 1, y + 1, colour);
}

// Both together (3) or none (0) do not count.
bool SingleButton(uint8_t buttons) { return buttons == 1 || buttons == 2; }

}  // namespace

// The level goes unscaled into the palette: at 30, entry 1 becomes {30, 0, 0} and entry 2 {0, 30,
// 30}.
void FadeStep(int level) {
  Delay(60);
  const uint8_t v = static_cast<uint8_t>(level);
  const uint8_t entries[4][3] = {{v, 0, 0}, {0, v, v}, {v, v, 0}, {v, 0, v}};
  for (int i = 0; i < 4; ++i) std::memcpy(TitlePalette[i + 1], entries[i], 3);
  LoadPalette(TitlePalette);
}

void TitleScreen() {
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  RandomizeFromClock();

  // Everything is drawn while its colours are black.
  std::memset(TitlePalette, 0, sizeof TitlePalette);
  LoadPalette(TitlePalette);

  SetColor(3);
  SetTextStyle(TriplexFont, 0, 4);
  const char* const title = "Simulating  Interacting  Galaxies";
  const int x = (ScreenWidth - TextWidth(title)) / 2;
  OutTextXY(x, 20, title);

  SetColor(1);
  SetTextStyle(DefaultFont, 0, 1);
  OutTextXY(ScreenWidth - TextWidth(Kit().NoticeText), 460, Kit().NoticeText);

  SetColor(4);
  const char* const version = "Version " KD_PROGRAM_VERSION;
  // Ends at 635 - x whatever its length, close to the title's right edge at ScreenWidth - x.
  OutTextXY(635 - x - TextWidth(version), 75, version);
  const char* const press = "Press any key to continue";
  OutTextXY(ScreenWidth - TextWidth(press), 435, press);

  // The credit line's "c" stands inside the circle.
  Circle(28, 443, 8);
  OutTextXY(17, 440, " c 2026 the Kosmodyn team");

  for (const StarRecord& star : StarTable) {
    PlotStar(star.X1, star.Y1, 2);
    PlotStar(star.X2, star.Y2, 3);
  }

  for (int level = 5; level <= 55; ++level) FadeStep(level);

  MouseStart();
  HidePointer();
  // A key pressed during the fade would otherwise end the wait at once.
  FlushKeyboard();
  if (!session.AutoStart) {
    do {
      PollMouseEvent();
    } while (!KeyPressed() && !SingleButton(Kit().LastMouseEvent.Buttons));
  }
  MouseStop();
  Delay(99);

  for (int level = 55; level >= 5; --level) FadeStep(level);
  Delay(199);
  CloseGraph();
}

}  // namespace kd
