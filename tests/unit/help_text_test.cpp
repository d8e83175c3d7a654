// The help text model: reading a file into lines, moving through it, and
// finding section lines; and the shipped texts themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/files/help_loading.h"
#include "engine/formats/help_file.h"
#include "ui/help_text.h"

namespace kd {
namespace {

// A view, not a copy: the string must outlive it. A temporary will do only within the same full
// expression, as in ParseHelpText(Bytes(...)). The length comes from size(), so NUL bytes are
// passed on too.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Numbers start at 1 like the lines of a HelpText, and the last line gets its end as well: 2 with
// CR LF gives "L1\r\nL2\r\n".
std::string NumberedLines(int count, const char* end) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "L" + std::to_string(i) + end;
  return s;
}

// Only the lines listed in FirstLines are compared; LineCount covers the rest of the text.
struct ParseCase {
  const char* Name;
  std::string Input;
  int LineCount;
  std::vector<std::string> FirstLines;  // Lines[1], Lines[2], ...
};

std::vector<ParseCase> ParseCases() {
  const std::string cut(HelpLineLength, 'A');
  // A text shorter than a page is filled up to 19 lines with "\r", while an empty line of the file
  // is held as "". That is how the expected lists tell the two apart. The strings with a NUL need
  // their explicit lengths, 7 and 5, or they would end after the "a".
  return {
      {"empty file", "", 19, {"\r", "\r"}},
      {"ten lines are filled to a page",
       NumberedLines(10, "\r\n"),
       19,
       {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "\r"}},
      {"300 lines keep 250", NumberedLines(300, "\r\n"), 250, {"L1"}},
      {"a long line is cut", std::string(100, 'A') + "\r\nnext\r\n", 19, {cut, "next", "\r"}},
      {"no line end at all", "only", 19, {"only", "\r"}},
      {"no final line end", "a\r\nb", 19, {"a", "b", "\r"}},
      {"empty lines are lines", "a\r\n\r\n\r\nb\r\n", 19, {"a", "", "", "b", "\r"}},
      {"lone LF", "a\nb\n", 19, {"a", "b", "\r"}},
      {"lone CR", "a\rb\r", 19, {"a", "b", "\r"}},
      {"mixed ends", "a\r\nb\nc\rd", 19, {"a", "b", "c", "d", "\r"}},
      {"NUL and bytes above 127 are kept",
       std::string("a\0b\xCD\xFF\r\n", 7),
       19,
       {std::string("a\0b\xCD\xFF", 5), "\r"}},
  };
}

// The caller must have set TopLine to 7 before assigning the lines, since the last check is that
// AssignHelpLines leaves the reader's place alone.
void ExpectParsed(const ParseCase& c, const HelpText& text, const char* how) {
  SCOPED_TRACE(std::string(c.Name) + " (" + how + ")");
  EXPECT_EQ(text.LineCount, c.LineCount);
  for (size_t i = 0; i < c.FirstLines.size(); ++i) EXPECT_EQ(text.Lines[i + 1], c.FirstLines[i]) << "line " << i + 1;
  EXPECT_EQ(text.TopLine, 7);  // untouched
}

TEST(HelpTextParse, LinesAsHeld) {
  for (const ParseCase& c : ParseCases()) {
    auto whole = std::make_unique<HelpText>();
    whole->TopLine = 7;
    AssignHelpLines(*whole, ParseHelpText(Bytes(c.Input)));
    ExpectParsed(c, *whole, "at once");

    // A reader hands the file over in pieces; a CR LF split between two
    // pieces is still one line end.
    auto pieces = std::make_unique<HelpText>();
    pieces->TopLine = 7;
    HelpTextBuilder builder;
    // The result of Feed is not looked at, so the case of 300 lines goes on feeding after the text
    // is full; the surplus must be dropped.
    for (const uint8_t byte : Bytes(c.Input)) builder.Feed(std::span(&byte, 1));
    AssignHelpLines(*pieces, builder.Finish());
    ExpectParsed(c, *pieces, "byte by byte");
  }
}

TEST(HelpTextParse, KeepsTheFirst250LinesAndStopsReading) {
  auto text = std::make_unique<HelpText>();
  HelpTextBuilder builder;
  const std::string first = NumberedLines(250, "\r\n");
  // The 250th line is complete with its CR LF, so the answer is already false here and not only at
  // the first line too many.
  EXPECT_FALSE(builder.Feed(Bytes(first)));  // full: the reader may stop here
  EXPECT_FALSE(builder.Feed(Bytes("L251\r\n")));
  AssignHelpLines(*text, builder.Finish());
  EXPECT_EQ(text->LineCount, 250);
  EXPECT_EQ(text->Lines[250], "L250");
}

TEST(HelpTextParse, AShorterTextLeavesNoOldLinesBehind) {
  auto text = std::make_unique<HelpText>();
  AssignHelpLines(*text, ParseHelpText(Bytes(NumberedLines(40, "\r\n"))));
  AssignHelpLines(*text, ParseHelpText(Bytes("x\r\n")));
  EXPECT_EQ(text->LineCount, 19);
  EXPECT_EQ(text->Lines[2], "\r");
  EXPECT_EQ(text->Lines[40], "");
}

// --- moving ----------------------------------------------------------------------

struct MoveCase {
  // Where Moves is false, NewTop merely repeats TopLine and is not tested.
  int LineCount;
  int TopLine;
  HelpMove Move;
  bool Moves;
  int NewTop;
};

const char* Name(HelpMove m) {
  switch (m) {
    case HelpMove::LineUp: return "line up";
    case HelpMove::LineDown: return "line down";
    case HelpMove::PageUp: return "page up";
    case HelpMove::PageDown: return "page down";
    case HelpMove::FirstPage: return "first page";
    case HelpMove::LastPage: return "last page";
  }
  // Reached only by a value that is none of the moves above.
  return "?";
}

TEST(HelpTextMove, TopLineRules) {
  using enum HelpMove;
  // A page has 19 rows but moves by 18, so one line stays in view. The last page starts at
  // LineCount - 18, which is 12 for 30 lines. Page up stops at 1: from 25 it goes to 7, from 10 to
  // 1. From 25 of 30, already past the last page's start, page down and last page therefore go
  // back to 12, while line down is refused.
  const MoveCase cases[] = {
      // A short text (10 lines filled to 19) cannot move at all.
      {19, 1, PageDown, false, 1},
      {19, 1, LineDown, false, 1},
      {19, 1, LastPage, false, 1},
      {19, 1, PageUp, false, 1},
      {19, 1, FirstPage, false, 1},
      {19, 1, LineUp, false, 1},
      // 37 lines: the last page starts at 19.
      {37, 1, PageDown, true, 19},
      {37, 19, PageDown, false, 19},
      {37, 1, LastPage, true, 19},
      {37, 19, LineDown, false, 19},
      {37, 18, LineDown, true, 19},
      {37, 19, PageUp, true, 1},
      // 30 lines: page down stops at LineCount - 18.
      {30, 1, PageDown, true, 12},
      {30, 1, LineDown, true, 2},
      {30, 12, LastPage, false, 12},
      // Page up from 10 goes to 1; from 1 it does nothing.
      {37, 10, PageUp, true, 1},
      {37, 1, PageUp, false, 1},
      {37, 10, FirstPage, true, 1},
      {37, 10, LineUp, true, 9},
      {250, 100, PageUp, true, 82},
      {250, 100, PageDown, true, 118},
      // A section sought near the end: TopLine + 18 beyond LineCount.
      {30, 25, LineDown, false, 25},
      {30, 25, LineUp, true, 24},
      {30, 25, PageUp, true, 7},
      {30, 25, PageDown, true, 12},
      {30, 25, LastPage, true, 12},
      {30, 30, FirstPage, true, 1},
  };
  for (const MoveCase& c : cases) {
    HelpText text;
    // The lines themselves stay unfilled: the moves depend on the count and the top line alone.
    text.LineCount = static_cast<int16_t>(c.LineCount);
    text.TopLine = static_cast<int16_t>(c.TopLine);
    SCOPED_TRACE(std::string(Name(c.Move)) + " from " + std::to_string(c.TopLine) + " of " +
                 std::to_string(c.LineCount));
    EXPECT_EQ(CanMove(text, c.Move), c.Moves);
    // A new top line is asked for only when the move is allowed.
    if (c.Moves) {
      EXPECT_EQ(MovedTopLine(text, c.Move), c.NewTop);
    }
  }
}

TEST(HelpTextMove, RowsPastTheLastLineStayEmpty) {
  auto text = std::make_unique<HelpText>();
  AssignHelpLines(*text, ParseHelpText(Bytes(NumberedLines(250, "\r\n"))));
  text->TopLine = 245;
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(LineInRow(*text, 1), nullptr);
  EXPECT_EQ(*LineInRow(*text, 1), "L245");
  EXPECT_EQ(*LineInRow(*text, 6), "L250");
  for (int row = 7; row <= HelpPageRows; ++row) EXPECT_EQ(LineInRow(*text, row), nullptr) << row;
}

// --- sections --------------------------------------------------------------------

TEST(HelpTextSections, SectionLineFromMenuText) {
  // The leading blank is dropped and the name ends at the first pair of blanks, so the single
  // blank within "Initial values..." survives.
  const struct {
    const char* ItemText;
    const char* Line;
  } cases[] = {
      {" Start              ", "-Start"},
      {" Initial values...  ", "-Initial values..."},
      {" Color menu...      ", "-Color menu..."},
      {" Quit               ", "-Quit"},
      {" Quit", "-Quit"},  // no pair of blanks: the name runs to the end
      {"", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(SectionLine(c.ItemText), c.Line) << '"' << c.ItemText << '"';
}

TEST(HelpTextSections, WholeLineCaseSensitiveFirstMatch) {
  auto text = std::make_unique<HelpText>();
  AssignHelpLines(*text, ParseHelpText(Bytes("Intro\r\n-Open \r\n-quit\r\n -Quit\r\n-Quit\r\n-Quit\r\n")));
  EXPECT_EQ(FindSectionLine(*text, "-Quit"), 5);
  EXPECT_EQ(FindSectionLine(*text, "-Open"), 0);  // the file's line has a trailing blank
  EXPECT_EQ(FindSectionLine(*text, "-Save"), 0);
  EXPECT_EQ(FindSectionLine(*text, "-Q"), 0);
}

// --- the shipped texts -----------------------------------------------------------

std::string ReadDataFile(const char* name) {
  // Binary mode keeps each CR LF as it is. A file that cannot be opened gives an empty string,
  // which the tests below then report as a failure.
  std::ifstream file(std::string(KD_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file's lines as written, split at CR LF; every line must end so.
std::vector<std::string> SourceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < bytes.size()) {
    const size_t end = bytes.find("\r\n", from);
    EXPECT_NE(end, std::string::npos) << "the last line has no CR LF";
    // Without this break, npos + 2 would wrap round to 1 and the loop would start over without
    // end.
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

TEST(HelpTextData, ShippedTextsFitWithoutCuts) {
  for (const char* name : {HelpFileName, IntroductionFileName}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadDataFile(name);
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::string> lines = SourceLines(bytes);
    // Must hold before the loop, which reads one held line for each line of the file.
    ASSERT_LE(lines.size(), static_cast<size_t>(HelpMaxLines));
    auto text = std::make_unique<HelpText>();
    AssignHelpLines(*text, ParseHelpText(Bytes(bytes)));
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      EXPECT_LE(line.size(), static_cast<size_t>(HelpLineLength)) << "line " << i + 1;
      EXPECT_EQ(text->Lines[i + 1], line) << "line " << i + 1;
      // Sections are found by comparing whole lines, so a trailing blank after a heading would
      // hide it from the search.
      EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank in line " << i + 1;
      // Bytes above 127 fail whether char is signed or not: they are either negative or too large.
      for (const char ch : line) EXPECT_TRUE(ch >= 32 && ch < 127) << "line " << i + 1;
    }
  }
}

TEST(HelpTextData, HelpHasASectionForEveryMainMenuItem) {
  const std::string bytes = ReadDataFile(HelpFileName);
  auto help = std::make_unique<HelpText>();
  AssignHelpLines(*help, ParseHelpText(Bytes(bytes)));
  // Starting at 0 lets one comparison catch both faults: a missing section gives 0, and one out of
  // order gives a line not beyond the previous one.
  int previous = 0;
  for (const char* section :
       {"-Start", "-Model...", "-Initial values...", "-Open", "-Save", "-Color menu...", "-Color pictures",
        "-Sequence...", "-Parametering...", "-Adjust", "-Help", "-Introduction", "-Quit"}) {
    const int line = FindSectionLine(*help, section);
    EXPECT_GT(line, previous) << section << " missing or out of the menu's order";
    previous = line;
  }
}

}  // namespace
}  // namespace kd
