/*
 * Holds the paging arithmetic of a help text, with no drawing or input of its own. A caller asks
 * CanMove first and then stores the result of MovedTopLine in TopLine itself; LineInRow turns that
 * TopLine into the lines to show. SectionLine builds the string that FindSectionLine looks up to
 * get a new TopLine.
 */
#include "ui/help_text.h"

#include <algorithm>

namespace kd {

void AssignHelpLines(HelpText& text, std::span<const std::string> lines) {
  // Input past 250 lines is dropped without notice.
  const int count = static_cast<int>(std::min<size_t>(lines.size(), HelpMaxLines));
  for (int line = 1; line <= HelpMaxLines; ++line) {
    if (line <= count) text.Lines[line] = lines[line - 1];
    else text.Lines[line].clear();
  }
  text.LineCount = static_cast<int16_t>(count);
}

bool CanMove(const HelpText& text, HelpMove move) {
  // The top line at which the last line sits in the bottom row: 250 lines give 232, showing 232 to
  // 250.
  const int lastTop = text.LineCount - HelpPageStep;
  switch (move) {
    case HelpMove::LineUp: return text.TopLine > 1;
    // A sought section can put TopLine past lastTop; then LineDown stops, while PageDown and
    // LastPage still move back to lastTop.
    case HelpMove::LineDown: return text.TopLine < lastTop;
    case HelpMove::PageUp:
    case HelpMove::FirstPage: return text.TopLine != 1;
    case HelpMove::PageDown:
    case HelpMove::LastPage: return text.TopLine != lastTop;
  }
  return false;
}

int16_t MovedTopLine(const HelpText& text, HelpMove move) {
  const int lastTop = text.LineCount - HelpPageStep;
  int top = text.TopLine;
  switch (move) {
    case HelpMove::LineUp: top -= 1; break;
    case HelpMove::LineDown: top += 1; break;
    case HelpMove::PageUp: top = std::max(top - HelpPageStep, 1); break;
    // From a section near the end this moves the page back to end at the last line.
    case HelpMove::PageDown: top = std::min(top + HelpPageStep, lastTop); break;
    case HelpMove::FirstPage: top = 1; break;
    case HelpMove::LastPage: top = lastTop; break;
  }
  return static_cast<int16_t>(top);
}

const std::string* LineInRow(const HelpText& text, int row) {
  const int line = text.TopLine + row - 1;
  if (line < 1 || line > text.LineCount || line > HelpMaxLines) return nullptr;
  return &text.Lines[line];
}

std::string SectionLine(std::string_view menuItemText) {
  // The min keeps substr from throwing on an empty text.
  std::string_view name = menuItemText.substr(std::min<size_t>(1, menuItemText.size()));
  // Without a double blank, find gives npos and the whole rest is kept.
  name = name.substr(0, name.find("  "));
  return "-" + std::string(name);
}

int FindSectionLine(const HelpText& text, std::string_view target) {
  for (int line = 1; line <= text.LineCount && line <= HelpMaxLines; ++line)
    if (text.Lines[line] == target) return line;
  return 0;
}

}  // namespace kd
