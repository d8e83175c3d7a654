// The viewer of the help and introduction texts, the context help of F1 and
// the print-out of a text.
#pragma once

#include <cstdint>

#include "ui/help_text.h"
#include "ui/kit_state.h"

namespace kd {

void ShowHelpText(int which);  // 0 help, 1 introduction
// The help at the section of the topic, over the rectangle, which is saved
// and restored with the window and the cursor.
void ShowContextHelp(int x1, int y1, int x2, int y2, HelpTopicId topic);
// F1 from a menu or dialog: the work area and Kit().Menu.HelpTopic.
void ShowContextHelpHere();
void PrintHelpText(const HelpText& text);
void DrawHelpPage(const HelpText& text);

}  // namespace kd
