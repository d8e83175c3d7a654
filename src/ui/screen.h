// The services every text screen rests on: the main frame, direct cell writes,
// the one save area, the text cursor, the mouse hit test and the three ways of
// waiting for the user.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mouse.h"
#include "ui/kit_state.h"

namespace kd {

// The work area inside the frame: columns 2..79, rows 4..24.
constexpr int WorkAreaLeft = 2, WorkAreaTop = 4, WorkAreaRight = 79, WorkAreaBottom = 24;
constexpr int SaveAreaCells = 78 * 21;

void PollMouseEvent();  // polls the mouse into Kit().LastMouseEvent

void SaveScreenRect(int x1, int y1, int x2, int y2);
void RestoreScreenRect(int x1, int y1, int x2, int y2);
void PutScreenCell(int x, int y, uint8_t character, uint8_t attribute);
void ClearWorkArea();
void DrawMainFrame();
void SetTextCursor(bool visible);
bool MouseInRect(int x1, int x2, int y1, int y2);  // 0-based; columns first, then rows

// A block of pointer cells: 0-based, both ends included.
struct CellRect {
  int Left, Right, Top, Bottom;
};
bool MouseInRect(const CellRect& cells);

// The "F1-Help" label of the frame's bottom row. The menus take its seven
// cells; the dialogs, lists and pickers one cell more, the cells of the help
// viewer's "Esc/Quit" that takes the label's place while the help is shown.
constexpr CellRect HelpLabelCells{2, 8, 24, 24};
constexpr CellRect HelpLabelFieldCells{2, 9, 24, 24};
bool PointerOnHelpLabel();  // as a dialog, list or picker hits the label
void WaitButtonRelease();
void WaitForInput();
void WaitAndSwallowInput();
void FlushKeyboard();

// Writes text at a 1-based screen position of the current window in the
// current attribute, with the pointer hidden around it.
void WriteAt(int x, int y, const std::string& text);

}  // namespace kd
