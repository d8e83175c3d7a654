/*
 * Ends the program in order on a break and prints the text screen on request. The print handler
 * borrows the visible cursor and the full-screen window, so it notes the window, position and
 * visibility first and puts them back afterwards. It does nothing unless the text screen is active
 * and the printer is ready.
 */
#include "app/hooks.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "app/session.h"
#include "app/startup.h"
#include "ui/screen.h"

namespace kd {

bool CursorVisible() {
  (void)VideoMode();
  (void)ActivePage();
  uint8_t start = 0, end = 0;
  GetCursorShape(start, end);
  // Bit 5 of the cursor's start line means hidden.
  return (start & 0x20) == 0;
}

void BreakHandler() {
  // Graphics must be closed first, so that the message appears on a text screen.
  CloseGraph();
  SetTextCursor(true);
  SetWindow(1, 1, TextColumns, TextRows);
  ShutDown();
  PlainWriteLine("Program abort");
  ExitProgram(0);
}

namespace {

// The arrows cannot be printed on every printer: they go out as ^ v > <.
uint8_t PrintableCode(uint8_t code) {
  switch (code) {
    case 24: return '^';
    case 25: return 'v';
    case 26: return '>';
    case 27: return '<';
    default: return code;
  }
}

}  // namespace

void PrintScreenHandler() {
  if (!session.TextScreenActive) return;
  if ((PrinterStatus() & PrinterReady) == 0) return;

  const bool cursorWasVisible = CursorVisible();
  int left = 0, top = 0, right = 0, bottom = 0;
  GetWindow(left, top, right, bottom);
  const int cursorX = WhereX(), cursorY = WhereY();

  SetWindow(1, 1, TextColumns, TextRows);
  SetTextCursor(true);
  const uint8_t* screen = TextScreenBuffer();
  for (int r = 0; r < TextRows; ++r) {
    for (int c = 0; c < TextColumns; ++c) {
      // Each cell takes two bytes, character then attribute: row 1, column 0 of an 80-column
      // screen is byte 160.
      PrinterChar(PrintableCode(screen[(r * TextColumns + c) * 2]));
      GotoXY(c, r);  // the progress mark runs one cell behind; column or row 0 is ignored
      Delay(1);
    }
    PrinterChar(13);
    PrinterChar(10);
  }
  PrinterEndJob();

  SetTextCursor(false);
  // The window comes back before GotoXY, whose coordinates count from the window's corner.
  SetWindow(left, top, right, bottom);
  if (cursorWasVisible) {
    GotoXY(cursorX, cursorY);
    SetTextCursor(true);
  }
}

}  // namespace kd
