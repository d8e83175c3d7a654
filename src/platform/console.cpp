/*
 * Emulates a text screen in the shared Display.Text cells, and passes key and delay calls on to
 * the current backend. Written text goes byte by byte through Put, which handles control codes and
 * hands the rest to PutGlyph; cursor steps end in MoveCursor, scrolling in the row shifts. Window,
 * cursor, attribute and pending wrap are shared state. Changes to the screen raise
 * Display.Changes, which tells the display that something is new. Waiting for a key and delays
 * also run ServicePendingRequests, so hooks may run inside those calls.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/request_service.h"
#include "platform/vga.h"

namespace kd {

namespace {

using vga::Display;

// The window in absolute 0-based cells, inclusive.
struct Window {
  int Left = 0, Top = 0, Right = 79, Bottom = 24;
};
Window window;
int cursorColumn = 0, cursorRow = 0;  // absolute, 0-based, always inside the window
// The last cell of the window was written: the next character scrolls first.
bool wrapPending = false;
uint8_t attribute = 0x07;

uint8_t* Cell(int column, int row) { return &Display.Text[(row * TextColumns + column) * 2]; }

void Changed() { ++Display.Changes; }

// Every move drops a pending wrap, so repositioning after the window's last cell was filled avoids
// the scroll. Only a real move counts as a change.
void MoveCursor(int column, int row) {
  cursorColumn = column;
  cursorRow = row;
  wrapPending = false;
  if (Display.CursorColumn != column || Display.CursorRow != row) {
    Display.CursorColumn = column;
    Display.CursorRow = row;
    Changed();
  }
}

// Leaves the change uncounted: callers do that once after their last row.
void BlankRow(int row) {
  for (int column = window.Left; column <= window.Right; ++column) {
    uint8_t* cell = Cell(column, row);
    cell[0] = ' ';
    cell[1] = attribute;
  }
}

// Moves the window's rows from..to one row up (the first is lost) or one row
// down (the last is lost) and blanks the row that opens.
void ShiftRowsUp(int from, int to) {
  const size_t bytes = static_cast<size_t>(window.Right - window.Left + 1) * 2;
  // Top to bottom, so each row is copied before it is overwritten; when from equals to, only the
  // blanking remains.
  for (int row = from; row < to; ++row) std::memmove(Cell(window.Left, row), Cell(window.Left, row + 1), bytes);
  BlankRow(to);
  Changed();
}

void ShiftRowsDown(int from, int to) {
  const size_t bytes = static_cast<size_t>(window.Right - window.Left + 1) * 2;
  for (int row = to; row > from; --row) std::memmove(Cell(window.Left, row), Cell(window.Left, row - 1), bytes);
  BlankRow(from);
  Changed();
}

// Down one row to the given column; below the last row the window scrolls.
void NextRow(int column) {
  if (cursorRow < window.Bottom) {
    MoveCursor(column, cursorRow + 1);
  } else {
    ShiftRowsUp(window.Top, window.Bottom);
    // The row number stays while the text moves up; the call still sets the column and clears the
    // pending wrap.
    MoveCursor(column, cursorRow);
  }
}

void RealisePendingWrap() {
  if (wrapPending) NextRow(window.Left);
}

void PutGlyph(uint8_t ch) {
  RealisePendingWrap();
  uint8_t* cell = Cell(cursorColumn, cursorRow);
  cell[0] = ch;
  cell[1] = attribute;
  Changed();
  if (cursorColumn < window.Right) {
    MoveCursor(cursorColumn + 1, cursorRow);
  } else if (cursorRow < window.Bottom) {
    MoveCursor(window.Left, cursorRow + 1);
  } else {
    wrapPending = true;  // the scroll waits for the next character
  }
}

void Put(uint8_t ch) {
  switch (ch) {
    case 7:  // bell: nothing to show
      break;
    case 8:  // backspace
      RealisePendingWrap();
      if (cursorColumn > window.Left) MoveCursor(cursorColumn - 1, cursorRow);
      break;
    case 10:
      RealisePendingWrap();
      // A line feed alone keeps the column; WriteLineEnd sends 13 first to return to the left
      // edge.
      NextRow(cursorColumn);
      break;
    case 13:
      RealisePendingWrap();
      MoveCursor(window.Left, cursorRow);
      break;
    default:
      PutGlyph(ch);
  }
}

// Pads on the left and never cuts: "-42" at width 5 gets two blanks in front, at width 2 it stays
// whole.
std::string Padded(const char* digits, int width) {
  std::string text(digits);
  const size_t wanted = static_cast<size_t>(std::clamp(width, 0, 255));
  if (text.size() < wanted) text.insert(0, wanted - text.size(), ' ');
  return text;
}

}  // namespace

void SetWindow(int left, int top, int right, int bottom) {
  // A bad rectangle is ignored whole: the old window and cursor stay.
  if (left < 1 || top < 1 || right > TextColumns || bottom > TextRows || left > right || top > bottom) return;
  window = {left - 1, top - 1, right - 1, bottom - 1};
  MoveCursor(window.Left, window.Top);
}

void GetWindow(int& left, int& top, int& right, int& bottom) {
  left = window.Left + 1;
  top = window.Top + 1;
  right = window.Right + 1;
  bottom = window.Bottom + 1;
}

void GotoXY(int column, int row) {
  const int x = window.Left + column - 1, y = window.Top + row - 1;
  if (column < 1 || row < 1 || x > window.Right || y > window.Bottom) return;
  MoveCursor(x, y);
}

int WhereX() { return cursorColumn - window.Left + 1; }
int WhereY() { return cursorRow - window.Top + 1; }

void ClearWindow() {
  for (int row = window.Top; row <= window.Bottom; ++row) BlankRow(row);
  Changed();
  MoveCursor(window.Left, window.Top);
}

uint8_t TextAttr() { return attribute; }
void SetTextAttr(uint8_t value) { attribute = value; }

void SetTextColor(uint8_t colour) {
  // Colour 20 on attribute 0x17 gives 0x10 | 0x04 | 0x80 = 0x94; a colour below 16 clears the
  // blink bit.
  attribute = static_cast<uint8_t>((attribute & 0x70) | (colour & 0x0F) | (colour >= 16 ? 0x80 : 0));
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
  // At most a sign, 309 digits, the point and 30 decimals, 341 characters, so the clamp keeps the
  // text within the buffer.
  std::snprintf(digits, sizeof digits, "%.*f", std::clamp(decimals, 0, 30), value);
  return Padded(digits, width);
}

void WriteInt(long value, int width) { WriteText(FormatInt(value, width)); }

void WriteReal(double value, int width, int decimals) { WriteText(FormatReal(value, width, decimals)); }

void InsertLine() {
  ShiftRowsDown(cursorRow, window.Bottom);
  // The cursor has not moved, so the next character goes into its cell instead of scrolling first.
  wrapPending = false;
}

void DeleteLine() {
  ShiftRowsUp(cursorRow, window.Bottom);
  wrapPending = false;
}

uint8_t* TextScreenBuffer() { return Display.Text; }

void MarkTextScreenChanged() { Changed(); }

bool KeyPressed() {
  CurrentBackend().Poll(false);
  ServicePendingRequests();
  return input::KeyAvailable();
}

void DiscardTypedKeys() { input::ClearKeys(); }

uint8_t ReadKey() {
  while (!input::KeyAvailable()) {
    CurrentBackend().Poll(false);
    ServicePendingRequests();
    // A key that came with this poll is returned without the idle step, which may sleep or advance
    // the clock.
    if (input::KeyAvailable()) break;
    CurrentBackend().IdleMousePoll();
  }
  return input::PopKey();
}

void Delay(int milliseconds) {
  CurrentBackend().Delay(milliseconds);
  // Requests raised during the delay are acted on before returning.
  ServicePendingRequests();
}

uint8_t VideoMode() { return 3; }
uint8_t ActivePage() { return 0; }

void GetCursorShape(uint8_t& start, uint8_t& end) {
  start = Display.CursorStart;
  end = Display.CursorEnd;
}

void SetCursorShape(uint8_t start, uint8_t end) {
  if (Display.CursorStart == start && Display.CursorEnd == end) return;
  Display.CursorStart = start;
  Display.CursorEnd = end;
  Changed();
}

void LoadPalette(const uint8_t table[16][3]) { vga::SetGraphicsPalette(table); }

}  // namespace kd
