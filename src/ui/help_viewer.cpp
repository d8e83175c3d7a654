#include "ui/help_viewer.h"

#include <string>

#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace kd {

namespace {

// The text window of the viewer: 77 columns, so that a line of 76
// characters never wraps, and one page of 19 rows.
constexpr int TextLeft = 3, TextTop = 6, TextRight = 79, TextBottom = TextTop + HelpPageRows - 1;
constexpr int KeyLineRow = 4;
constexpr int ButtonFlashMs = 30;

// The labels that leave the viewer or print its text, in pointer cells: the
// "Esc/Quit" of the key line, and the "Esc/Quit" and "P/Print" of the bottom
// row, where the quit label lies over the cells of the F1-Help label.
constexpr CellRect QuitButtonCells{69, 78, 3, 3};
constexpr CellRect QuitLabelCells = HelpLabelFieldCells;
constexpr CellRect PrintLabelCells{13, 19, 24, 24};

const char* const KeyLine = "\x18  \x19  PgUp\x18  PgDn\x19  Home  End  Esc/Quit";
const char* const QuitPrintLabel = "Esc/Quit\xCD\xCD\xCDP/Print";
const char* const HelpLabel = "F1-Help\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";

// The buttons of the key line that flash when their move is made: a blank,
// the key name and a blank.
struct KeyButton {
  int Column;
  const char* Text;
};

KeyButton ButtonOf(HelpMove move) {
  switch (move) {
    case HelpMove::LineUp: return {39, " \x18 "};
    case HelpMove::LineDown: return {42, " \x19 "};
    case HelpMove::PageUp: return {45, " PgUp\x18 "};
    case HelpMove::PageDown: return {52, " PgDn\x19 "};
    case HelpMove::FirstPage: return {59, " Home "};
    case HelpMove::LastPage: return {65, " End "};
  }
  return {39, ""};
}

// The text shown: the application's, or a blank one before any is read.
HelpText& TextOf(int which) {
  static HelpText Blank[2];
  return Kit().HelpTexts ? Kit().HelpTexts[which] : Blank[which];
}

void UseTextWindow() { SetWindow(TextLeft, TextTop, TextRight, TextBottom); }

// Writes a button of the key line from inside the text window; the pointer
// is already hidden while an input is handled.
void WriteButton(const KeyButton& button, uint8_t attribute) {
  SetWindow(1, 1, TextColumns, TextRows);
  SetTextAttr(attribute);
  GotoXY(button.Column, KeyLineRow);
  WriteText(button.Text);
  SetTextAttr(Kit().Colors.NormalAttr);
  UseTextWindow();
}

void WriteRow(const HelpText& text, int row) {
  if (const std::string* line = LineInRow(text, row)) {
    GotoXY(1, row);
    WriteText(*line);
  }
}

void Scroll(HelpText& text, HelpMove move) {
  if (!CanMove(text, move)) return;
  const KeyButton button = ButtonOf(move);
  WriteButton(button, Kit().Colors.HighlightAttr);
  text.TopLine = MovedTopLine(text, move);
  switch (move) {
    case HelpMove::LineUp:
      GotoXY(1, 1);
      InsertLine();
      WriteRow(text, 1);
      break;
    case HelpMove::LineDown:
      GotoXY(1, 1);
      DeleteLine();
      WriteRow(text, HelpPageRows);
      break;
    default: DrawHelpPage(text); break;
  }
  Delay(ButtonFlashMs);
  WriteButton(button, Kit().Colors.NormalAttr);
}

// Acts on one key; true when the viewer is to be left.
bool HandleKey(HelpText& text) {
  const uint8_t key = ReadKey();
  if (key == KeyEnter || key == KeyEsc) return true;
  if (key == 'P' || key == 'p') {
    PrintHelpText(text);
    return false;
  }
  if (key != 0) return false;
  switch (ReadKey()) {
    case ScanUp:
    case ScanLeft: Scroll(text, HelpMove::LineUp); break;
    case ScanDown:
    case ScanRight: Scroll(text, HelpMove::LineDown); break;
    case ScanPgUp: Scroll(text, HelpMove::PageUp); break;
    case ScanPgDn: Scroll(text, HelpMove::PageDown); break;
    case ScanHome: Scroll(text, HelpMove::FirstPage); break;
    case ScanEnd: Scroll(text, HelpMove::LastPage); break;
    default: break;
  }
  return false;
}

// Acts on the buttons of the latest poll (0-based cells); true when the
// viewer is to be left. A held left button repeats the scrolling moves.
bool HandleButtons(HelpText& text) {
  if (Kit().LastMouseEvent.Buttons == 2) return true;
  struct Zone {
    int X1, X2, Y1, Y2;
    HelpMove Move;
  };
  static constexpr Zone ScrollZones[] = {
      {38, 40, 3, 3, HelpMove::LineUp},   {41, 43, 3, 3, HelpMove::LineDown},  {44, 50, 3, 3, HelpMove::PageUp},
      {51, 57, 3, 3, HelpMove::PageDown}, {58, 63, 3, 3, HelpMove::FirstPage}, {64, 68, 3, 3, HelpMove::LastPage},
      {2, 77, 5, 10, HelpMove::LineUp},   {2, 77, 18, 23, HelpMove::LineDown},
  };
  for (const Zone& zone : ScrollZones) {
    if (MouseInRect(zone.X1, zone.X2, zone.Y1, zone.Y2)) {
      Scroll(text, zone.Move);
      return false;
    }
  }
  if (MouseInRect(QuitButtonCells) || MouseInRect(QuitLabelCells)) return true;
  if (MouseInRect(PrintLabelCells)) {
    PrintHelpText(text);
    // One print-out per click, however long the button is held.
    WaitButtonRelease();
  }
  return false;
}

}  // namespace

void DrawHelpPage(const HelpText& text) {
  ClearWindow();
  for (int row = 1; row <= HelpPageRows; ++row) WriteRow(text, row);
}

void ShowHelpText(int which) {
  HelpText& text = TextOf(which == 1 ? 1 : 0);
  HidePointer();
  SetTextCursor(false);
  ClearWorkArea();
  WriteAt(3, 4, which == 1 ? "INTRODUCTION" : "HELP");
  WriteAt(3, 25, QuitPrintLabel);
  WriteAt(40, 4, KeyLine);
  UseTextWindow();
  DrawHelpPage(text);
  ShowPointer();

  bool leave = false;
  while (!leave) {
    do {
      PollMouseEvent();
    } while (!KeyPressed() && Kit().LastMouseEvent.Buttons != 1 && Kit().LastMouseEvent.Buttons != 2);
    HidePointer();
    leave = KeyPressed() ? HandleKey(text) : HandleButtons(text);
    ShowPointer();
  }

  WaitButtonRelease();
  SetWindow(1, 1, TextColumns, TextRows);
  WriteAt(3, 25, HelpLabel);
}

void ShowContextHelp(int x1, int y1, int x2, int y2, HelpTopicId topic) {
  HelpText& help = TextOf(0);
  SaveScreenRect(x1, y1, x2, y2);
  int left = 1, top = 1, right = TextColumns, bottom = TextRows;
  GetWindow(left, top, right, bottom);
  const int cursorX = WhereX(), cursorY = WhereY();

  // The application names the section of each topic; a topic without one
  // (or a section not in the text) opens the help where it was left.
  const std::string section = Kit().HelpSectionOf ? Kit().HelpSectionOf(topic) : std::string();
  if (!section.empty()) {
    if (const int line = FindSectionLine(help, section)) help.TopLine = static_cast<int16_t>(line);
  }

  ShowHelpText(0);

  RestoreScreenRect(x1, y1, x2, y2);
  SetWindow(left, top, right, bottom);
  GotoXY(cursorX, cursorY);
  Kit().DoneFlag = false;  // the dialog goes on as if nothing had been entered
}

void ShowContextHelpHere() {
  ShowContextHelp(WorkAreaLeft, WorkAreaTop, WorkAreaRight, WorkAreaBottom, Kit().Menu.HelpTopic);
}

void PrintHelpText(const HelpText& text) {
  if ((PrinterStatus() & PrinterReady) == 0) return;
  for (int line = 1; line <= text.LineCount && line <= HelpMaxLines; ++line) {
    for (const char ch : text.Lines[line]) PrinterChar(static_cast<uint8_t>(ch));
    PrinterChar('\r');
    PrinterChar('\n');
  }
  PrinterChar('\f');
  PrinterChar('\r');
  PrinterEndJob();
}

}  // namespace kd
