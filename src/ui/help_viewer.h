// The viewer of the help and introduction texts, the context help of F1 and
// the print-out of a text.
#pragma once

#include <cstdint>

#include "ui/help_text.h"

namespace kd {

void ShowHelpText(int which);  // 0 help, 1 introduction
void ShowContextHelp(int x1, int y1, int x2, int y2, int context, int item);
// F1 from a menu or dialog: the work area, HelpContext and CurrentItem.
void ShowContextHelpHere();
void PrintHelpText(const HelpText& text);
void DrawHelpPage(const HelpText& text);

}  // namespace kd
