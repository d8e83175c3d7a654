// The help and introduction texts as the program holds them: at most 250
// lines of at most 76 characters, read once at start-up; the rules by which
// the viewer moves through them, and the search for a section line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kd {

constexpr int HelpMaxLines = 250;
constexpr int HelpLineLength = 76;
constexpr int HelpPageRows = 19;

struct HelpText {
  std::string Lines[HelpMaxLines + 1];  // [1]..[LineCount]
  int16_t LineCount = HelpPageRows;
  int16_t TopLine = 1;
};

// Takes the lines of a file (1..250 of them) as lines 1..LineCount; the
// lines beyond are cleared. TopLine is not touched.
void AssignHelpLines(HelpText& text, std::span<const std::string> lines);

// --- moving through a text -------------------------------------------------------
// A page moves by 18 lines, so that one line of the old page stays in view.
constexpr int HelpPageStep = HelpPageRows - 1;

enum class HelpMove { LineUp, LineDown, PageUp, PageDown, FirstPage, LastPage };

// Whether the move changes anything from the present TopLine.
bool CanMove(const HelpText& text, HelpMove move);
// TopLine after the move (only meaningful when CanMove).
int16_t MovedTopLine(const HelpText& text, HelpMove move);
// The line shown in row 1..19 of the viewer, or nullptr for a row past the
// last line (possible when a section near the end was sought).
const std::string* LineInRow(const HelpText& text, int row);

// --- sections --------------------------------------------------------------------
// The section line of a main-menu item text: "-" and the name from the
// second character up to the first pair of blanks (" Open      " gives "-Open").
std::string SectionLine(std::string_view menuItemText);
// The first line equal to target, whole and case-sensitive; 0 when none.
int FindSectionLine(const HelpText& text, std::string_view target);

}  // namespace kd
