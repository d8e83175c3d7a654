/*
 * Emulates a text screen with a window, cursor and colour attribute on the cells of Display.Text.
 * Written text passes through Put, which handles control characters and leaves the rest to
 * PutGlyph. The window and cursor are kept zero-based in screen coordinates, while callers count
 * from 1, the cursor relative to the window. Visible changes raise Display.Changes, and the key
 * and delay calls also serve pending break, print-screen and speed requests.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/platform_state.h"
#include "platform/request_service.h"
#include "platform/vga.h"

namespace kd {

namespace {

using vga::Display;

ConsoleState& console = Platform.Console;

// A cell is two bytes, the character and then its attribute.
uint8_t* Cell(int column, int row) { return &Display.Text[(row * TextColumns + column) * 2]; }

void Changed() { ++Display.Changes; }

void MoveCursor(int column, int row) {
  console.CursorColumn = column;
  console.CursorRow = row;
  // Any placing of the cursor cancels a waiting wrap, even when the position stays the same.
  console.WrapPending = false;
  if (Display.CursorColumn != column || Display.CursorRow != row) {
    Display.CursorColumn = column;
    Display.CursorRow = row;
    Changed();
  }
}

void BlankRow(int row) {
  for (int column = console.Window.Left; column <= console.Window.Right; ++column) {
    uint8_t* cell = Cell(column, row);
    cell[0] = ' ';
    cell[1] = console.Attribute;
  }
}

// Moves the window's rows from..to one row up (the first is lost) or one row
// down (the last is lost) and blanks the row that opens.
void ShiftRowsUp(int from, int to) {
  // Only the window's width is copied, so text to its left and right stays in place.
  const size_t bytes = static_cast<size_t>(console.Window.Right - console.Window.Left + 1) * 2;
  for (int row = from; row < to; ++row)
    std::memmove(Cell(console.Window.Left, row), Cell(console.Window.Left, row + 1), bytes);
  BlankRow(to);
  Changed();
}

void ShiftRowsDown(int from, int to) {
  const size_t bytes = static_cast<size_t>(console.Window.Right - console.Window.Left + 1) * 2;
  for (int row = to; row > from; --row)
    std::memmove(Cell(console.Window.Left, row), Cell(console.Window.Left, row - 1), bytes);
  BlankRow(from);
  Changed();
}

// Down one row to the given column; below the last row the window scrolls.
void NextRow(int column) {
  if (console.CursorRow < console.Window.Bottom) {
    MoveCursor(column, console.CursorRow + 1);
  } else {
    ShiftRowsUp(console.Window.Top, console.Window.Bottom);
    // The row stays the same after scrolling, but the call still sets the column and clears
    // WrapPending.
    MoveCursor(column, console.CursorRow);
  }
}

void RealisePendingWrap() {
  if (console.WrapPending) NextRow(console.Window.Left);
}

// Filling the window's bottom right cell does not scroll at once, so a full window can be shown
// without losing its top row. The cursor stays on that cell until the next character calls
// RealisePendingWrap.
void PutGlyph(uint8_t ch) {
  RealisePendingWrap();
  uint8_t* cell = Cell(console.CursorColumn, console.CursorRow);
  cell[0] = ch;
  cell[1] = console.Attribute;
  Changed();
  if (console.CursorColumn < console.Window.Right) {
    MoveCursor(console.CursorColumn + 1, console.CursorRow);
  } else if (console.CursorRow < console.Window.Bottom) {
    MoveCursor(console.Window.Left, console.CursorRow + 1);
  } else {
    console.WrapPending = true;  // the scroll waits for the next character
  }
}

void Put(uint8_t ch) {
  switch (ch) {
    case 7:  // bell: nothing to show
      break;
    case 8:  // backspace
      RealisePendingWrap();
      // Only moves the cursor: nothing is erased, and it stops at the window's left edge.
      if (console.CursorColumn > console.Window.Left) MoveCursor(console.CursorColumn - 1, console.CursorRow);
      break;
    case 10:
      RealisePendingWrap();
      // A line feed keeps the column, which is why WriteLineEnd sends a carriage return first.
      NextRow(console.CursorColumn);
      break;
    case 13:
      RealisePendingWrap();
      MoveCursor(console.Window.Left, console.CursorRow);
      break;
    default: PutGlyph(ch);
  }
}

// Pads on the left and never shortens: -42 in width 5 gets two spaces, in width 2 none.
std::string Padded(const char* digits, int width) {
  std::string text(digits);
  const size_t wanted = static_cast<size_t>(std::clamp(width, 0, 255));
  if (text.size() < wanted) text.insert(0, wanted - text.size(), ' ');
  return text;
}

}  // namespace

void SetWindow(int left, int top, int right, int bottom) {
  // An impossible window is ignored and the old one stays in force.
  if (left < 1 || top < 1 || right > TextColumns || bottom > TextRows || left > right || top > bottom) return;
  console.Window = {left - 1, top - 1, right - 1, bottom - 1};
  MoveCursor(console.Window.Left, console.Window.Top);
}

void GetWindow(int& left, int& top, int& right, int& bottom) {
  left = console.Window.Left + 1;
  top = console.Window.Top + 1;
  right = console.Window.Right + 1;
  bottom = console.Window.Bottom + 1;
}

void GotoXY(int column, int row) {
  const int x = console.Window.Left + column - 1, y = console.Window.Top + row - 1;
  // A target outside the window leaves the cursor, and a waiting wrap, untouched.
  if (column < 1 || row < 1 || x > console.Window.Right || y > console.Window.Bottom) return;
  MoveCursor(x, y);
}

int WhereX() { return console.CursorColumn - console.Window.Left + 1; }
int WhereY() { return console.CursorRow - console.Window.Top + 1; }

void ClearWindow() {
  for (int row = console.Window.Top; row <= console.Window.Bottom; ++row) BlankRow(row);
  Changed();
  MoveCursor(console.Window.Left, console.Window.Top);
}

uint8_t TextAttr() { return console.Attribute; }
void SetTextAttr(uint8_t value) { console.Attribute = value; }

void SetTextColor(uint8_t colour) {
  // Keeps the background bits and sets bit 7 for colours from 16 up: attribute 0x17 with colour 30
  // becomes 0x9E.
  console.Attribute = static_cast<uint8_t>((console.Attribute & 0x70) | (colour & 0x0F) | (colour >= 16 ? 0x80 : 0));
}

void WriteText(std::string_view text) {
  for (char ch : text) Put(static_cast<uint8_t>(ch));
}

void WriteChar(uint8_t ch) { Put(ch); }

void WriteLineEnd() {
  Put(13);
  Put(10);
}

std::string FormatInt(long value, int width) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%ld", value);
  return Padded(digits, width);
}

std::string FormatReal(double value, int width, int decimals) {
  char digits[400];  // room for the largest double in fixed point
  // The limit of 30 decimals keeps the buffer large enough: sign, 309 digits, point and 30
  // decimals are 341 characters.
  std::snprintf(digits, sizeof digits, "%.*f", std::clamp(decimals, 0, 30), value);
  return Padded(digits, width);
}

void WriteInt(long value, int width) { WriteText(FormatInt(value, width)); }

void WriteReal(double value, int width, int decimals) { WriteText(FormatReal(value, width, decimals)); }

void InsertLine() {
  // Rows from the cursor down move and the window's last one is lost; the cursor stays where it
  // is.
  ShiftRowsDown(console.CursorRow, console.Window.Bottom);
  console.WrapPending = false;
}

void DeleteLine() {
  ShiftRowsUp(console.CursorRow, console.Window.Bottom);
  console.WrapPending = false;
}

uint8_t* TextScreenBuffer() { return Display.Text; }

// Needed after writing through TextScreenBuffer, since such writes do not raise the change
// counter.
void MarkTextScreenChanged() { Changed(); }

bool KeyPressed() {
  // The poll comes first because it delivers both the keys and the requests that the next two
  // calls look at.
  CurrentBackend().Poll(false);
  ServicePendingRequests();
  return input::KeyAvailable();
}

void DiscardTypedKeys() { input::ClearKeys(); }

uint8_t ReadKey() {
  // A key already waiting is returned without a poll. Otherwise the queue is tested again right
  // after polling, so that a new key does not first sit through the idle wait.
  while (!input::KeyAvailable()) {
    CurrentBackend().Poll(false);
    ServicePendingRequests();
    if (input::KeyAvailable()) break;
    CurrentBackend().IdleMousePoll();
  }
  return input::PopKey();
}

void Delay(int milliseconds) {
  CurrentBackend().Delay(milliseconds);
  ServicePendingRequests();
}

uint8_t VideoMode() { return 3; }
uint8_t ActivePage() { return 0; }

void GetCursorShape(uint8_t& start, uint8_t& end) {
  start = Display.CursorStart;
  end = Display.CursorEnd;
}

void SetCursorShape(uint8_t start, uint8_t end) {
  // Setting the same shape again must not count as a change of the screen.
  if (Display.CursorStart == start && Display.CursorEnd == end) return;
  Display.CursorStart = start;
  Display.CursorEnd = end;
  Changed();
}

void LoadPalette(const uint8_t table[16][3]) { vga::SetGraphicsPalette(table); }

}  // namespace kd
