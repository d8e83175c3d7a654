// The Ctrl+Break and Print Screen handlers.
#pragma once

namespace kd {

void BreakHandler();        // ends the program
void PrintScreenHandler();  // prints the text screen while it is active
bool CursorVisible();

}  // namespace kd
