#include "ui/screen.h"

#include <array>

#include "platform/console.h"
#include "platform/mouse.h"

namespace kd {

namespace {

// The one save area: each cell as its two bytes stand in the screen buffer.
std::array<std::array<uint8_t, 2>, SaveAreaCells> SaveArea{};

constexpr uint8_t FrameHorizontal = 205, FrameVertical = 186;
constexpr uint8_t FrameTopLeft = 201, FrameTopRight = 187, FrameJoinLeft = 204, FrameJoinRight = 185;
constexpr uint8_t FrameBottomLeft = 200, FrameBottomRight = 188;
constexpr uint8_t CursorHiddenBit = 0x20;

bool OnScreen(long long x, long long y) { return x >= 1 && x <= TextColumns && y >= 1 && y <= TextRows; }

uint8_t* CellAddress(long long x, long long y) { return TextScreenBuffer() + (x - 1) * 2 + (y - 1) * TextColumns * 2; }

bool SingleButton() { return Kit().LastMouseEvent.Buttons == 1 || Kit().LastMouseEvent.Buttons == 2; }

// Visits the cells of a rectangle row by row with their index in the save
// area. Cells past the save area are not visited; cells off the screen keep
// their index but are skipped, so a save and a restore of the same
// rectangle always pair the same cells.
template <typename Visit>
void ForEachSavedCell(int x1, int y1, int x2, int y2, Visit visit) {
  int index = 0;
  for (long long y = y1; y <= y2 && index < SaveAreaCells; ++y) {
    for (long long x = x1; x <= x2 && index < SaveAreaCells; ++x, ++index) {
      if (OnScreen(x, y)) visit(CellAddress(x, y), SaveArea[index]);
    }
  }
}

}  // namespace

void PollMouseEvent() { Kit().LastMouseEvent = PollMouse(); }

void SaveScreenRect(int x1, int y1, int x2, int y2) {
  HidePointer();
  ForEachSavedCell(x1, y1, x2, y2, [](const uint8_t* cell, std::array<uint8_t, 2>& saved) {
    saved = {cell[0], cell[1]};
  });
  ShowPointer();
}

void RestoreScreenRect(int x1, int y1, int x2, int y2) {
  HidePointer();
  ForEachSavedCell(x1, y1, x2, y2, [](uint8_t* cell, const std::array<uint8_t, 2>& saved) {
    cell[0] = saved[0];
    cell[1] = saved[1];
  });
  MarkTextScreenChanged();
  ShowPointer();
}

void PutScreenCell(int x, int y, uint8_t character, uint8_t attribute) {
  if (!OnScreen(x, y)) return;
  uint8_t* cell = CellAddress(x, y);
  cell[0] = character;
  cell[1] = attribute;
  MarkTextScreenChanged();
}

void ClearWorkArea() {
  HidePointer();
  SetWindow(WorkAreaLeft, WorkAreaTop, WorkAreaRight, WorkAreaBottom);
  SetTextAttr(Kit().Colors.NormalAttr);
  ClearWindow();
  SetWindow(1, 1, TextColumns, TextRows);
  ShowPointer();
}

void DrawMainFrame() {
  HidePointer();
  SetTextAttr(Kit().Colors.NormalAttr);
  SetWindow(1, 1, TextColumns, TextRows);
  ClearWindow();

  const uint8_t attr = Kit().Colors.NormalAttr;
  for (int x = 2; x <= TextColumns - 1; ++x) {
    PutScreenCell(x, 1, FrameHorizontal, attr);
    PutScreenCell(x, 3, FrameHorizontal, attr);
    PutScreenCell(x, TextRows, FrameHorizontal, attr);
  }
  for (int y = 2; y <= TextRows - 1; ++y) {
    PutScreenCell(1, y, FrameVertical, attr);
    PutScreenCell(TextColumns, y, FrameVertical, attr);
  }
  PutScreenCell(1, 1, FrameTopLeft, attr);
  PutScreenCell(TextColumns, 1, FrameTopRight, attr);
  PutScreenCell(1, 3, FrameJoinLeft, attr);
  PutScreenCell(TextColumns, 3, FrameJoinRight, attr);
  PutScreenCell(1, TextRows, FrameBottomLeft, attr);
  PutScreenCell(TextColumns, TextRows, FrameBottomRight, attr);

  GotoXY(3, TextRows);
  WriteText("F1-Help");

  SetTextAttr(Kit().Colors.HeadingAttr);
  GotoXY(7, 2);
  WriteText(Kit().FrameTitle);
  SetTextAttr(Kit().Colors.NormalAttr);

  GotoXY((81 - static_cast<int>(Kit().NoticeText.size())) / 2, 3);
  WriteText(" " + Kit().NoticeText + " ");
  ShowPointer();
}

void SetTextCursor(bool visible) {
  (void)VideoMode();
  (void)ActivePage();
  uint8_t start = 0, end = 0;
  GetCursorShape(start, end);
  if (visible) start &= static_cast<uint8_t>(~CursorHiddenBit);
  else start |= CursorHiddenBit;
  SetCursorShape(start, end);
}

bool MouseInRect(int x1, int x2, int y1, int y2) {
  const int column = Kit().LastMouseEvent.Column, row = Kit().LastMouseEvent.Row;
  return x1 <= column && column <= x2 && y1 <= row && row <= y2;
}

bool MouseInRect(const CellRect& cells) { return MouseInRect(cells.Left, cells.Right, cells.Top, cells.Bottom); }

bool PointerOnHelpLabel() { return MouseInRect(HelpLabelFieldCells); }

void WaitButtonRelease() {
  if (!SingleButton()) return;
  do {
    PollMouseEvent();
  } while (Kit().LastMouseEvent.Kind != MouseReleased);
}

void WaitForInput() {
  for (;;) {
    PollMouseEvent();
    if (KeyPressed()) return;
    if (SingleButton()) break;
  }
  // A click: wait for its release and report the button that was pressed,
  // at the place where it was released.
  const uint8_t buttons = Kit().LastMouseEvent.Buttons;
  do {
    PollMouseEvent();
  } while (Kit().LastMouseEvent.Kind != MouseReleased);
  Kit().LastMouseEvent.Buttons = buttons;
}

void WaitAndSwallowInput() {
  for (;;) {
    PollMouseEvent();
    if (KeyPressed()) break;
    if (SingleButton()) return;
  }
  if (ReadKey() == 0) (void)ReadKey();
}

// The keys already in the buffer: a key typed while the program works is
// kept for its next key test, as on the PC, where the flush takes microseconds.
void FlushKeyboard() { DiscardTypedKeys(); }

void WriteAt(int x, int y, const std::string& text) {
  HidePointer();
  GotoXY(x, y);
  WriteText(text);
  ShowPointer();
}

}  // namespace kd
