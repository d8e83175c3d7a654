// The input dialogs: the conversions, the entry mapping, the line editor's
// keys, the number entries' loop and the two-way choice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "app/screens/config.h"
#include "ui/dialogs.h"
#include "ui/screen.h"
#include "scripted_platform.h"

namespace kd {
namespace {

// The whole text must form the number: an optional minus, digits, and at most one point with a
// digit on at least one side of it. So "5." and ".5" pass, while "." and "1 " are refused. A comma
// is refused here too; the "1,5" typed in the EnterReal test below works only because MapEntryChar
// turns it into a point first.
TEST(ParseReal, Table) {
  const struct {
    const char* text;
    bool valid;
    float value;
  } cases[] = {
      {"0", true, 0.0f},  {"12", true, 12.0f}, {"-3.25", true, -3.25f}, {"0.1", true, 0.1f},
      {"5.", true, 5.0f}, {".5", true, 0.5f},  {"-.5", true, -0.5f},    {"9999999999", true, 1e10f},
      {"-0", true, 0.0f}, {"", false, 0},      {"-", false, 0},         {".", false, 0},
      {"-.", false, 0},   {"1.2.3", false, 0}, {"--1", false, 0},       {"1-2", false, 0},
      {"1,5", false, 0},  {"1e5", false, 0},   {"1E5", false, 0},       {"abc", false, 0},
      {" 1", false, 0},   {"1 ", false, 0},    {"+1", false, 0},        {"inf", false, 0},
      {"nan", false, 0},  {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // 77 is the result of no row, so a refused text that still wrote to its output would show.
    // Callers can rely on their old value surviving a failed conversion.
    float value = 77.0f;
    EXPECT_EQ(ParseReal(c.text, value), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(value, c.valid ? c.value : 77.0f) << '"' << c.text << '"';
  }
}

// The result must fit 16 bits: 32767 and -32768 pass, and one step beyond either is refused
// instead of wrapping around. The twenty-digit row exceeds even 64 bits, so the range check must
// hold however long the text is. Leading zeros are plain decimal, so "007" gives 7.
TEST(ParseInteger, Table) {
  const struct {
    const char* text;
    bool valid;
    int16_t value;
  } cases[] = {
      {"0", true, 0},           {"42", true, 42},  {"-7", true, -7},    {"32767", true, 32767},
      {"-32768", true, -32768}, {"007", true, 7},  {"32768", false, 0}, {"-32769", false, 0},
      {"9999999999", false, 0}, {"", false, 0},    {"-", false, 0},     {"--1", false, 0},
      {"1-", false, 0},         {"1.5", false, 0}, {"1.", false, 0},    {"1,5", false, 0},
      {"1e5", false, 0},        {"x", false, 0},   {"+1", false, 0},    {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    int16_t value = 77;
    EXPECT_EQ(ParseInteger(c.text, value), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(value, c.valid ? c.value : 77) << '"' << c.text << '"';
  }
}

// Besides a to z, the three small umlauts of code page 437 become capitals: 129 to 154, 132 to 142
// and 148 to 153. The backquote and the opening brace stand just outside a to z in ASCII and guard
// the ends of that range.
TEST(MapEntryChar, Table) {
  const struct {
    int in, out;
  } cases[] = {
      {',', '.'}, {129, 154}, {132, 142}, {148, 153}, {'a', 'A'}, {'z', 'Z'}, {'m', 'M'}, {'A', 'A'},
      {'.', '.'}, {'5', '5'}, {'{', '{'}, {'`', '`'}, {154, 154}, {0, 0},     {255, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(MapEntryChar(static_cast<uint8_t>(c.in)), c.out) << c.in;
}

TEST(EntrySets, NumberAndFileNameCharacters) {
  const std::string numbers = "-.0123456789";
  // Small letters are absent because a typed letter is mapped to its capital before it is stored,
  // as EditLineKeys shows with "abc" giving "ABC".
  const std::string names = "!#$%&'()-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_{}~";
  // Running through all 256 codes also catches a character that a set allows by mistake, not just
  // one that it lacks.
  for (int ch = 0; ch < 256; ++ch) {
    EXPECT_EQ(NumberChars()[ch], numbers.find(static_cast<char>(ch)) != std::string::npos) << ch;
    EXPECT_EQ(FileNameChars()[ch], ch != 0 && names.find(static_cast<char>(ch)) != std::string::npos) << ch;
  }
}

// Columns and rows count from 1. A cell takes two bytes, the character and then its attribute, and
// a row of 80 cells takes 160. Cell (10, 12) thus has its character at 9 * 2 + 11 * 160 = 1778 and
// its attribute at 1779.
uint8_t CharAt(int x, int y) { return TextScreenBuffer()[(x - 1) * 2 + (y - 1) * 160]; }
uint8_t AttrAt(int x, int y) { return TextScreenBuffer()[(x - 1) * 2 + (y - 1) * 160 + 1]; }

class DialogTest : public ::testing::Test {
 protected:
  // Kit() and the screen outlive a single test, so colours, window and contents are set afresh
  // here. The attribute is set before the clearing so that blank cells carry NormalAttr, which the
  // attribute checks below expect.
  void SetUp() override {
    Kit().Colors = ColorScheme{};
    SetWindow(1, 1, TextColumns, TextRows);
    SetTextAttr(Kit().Colors.NormalAttr);
    ClearWindow();
  }
  ScriptedPlatform& Input() { return input.platform; }

  // GoogleTest builds a new fixture for each test, so every test gets its own object here, in
  // place before SetUp runs.
  UsingScriptedPlatform input;
};

// A key of the editor tables: a character, or an extended key as 256 + scan.
constexpr int Ext(uint8_t scan) { return 256 + scan; }

// In a full field the cursor's place decides. With "ABC" in three cells, a further "d" at the end
// is dropped. After Left the cursor stands on C, so "x" goes in before it and C is pushed out,
// giving "ABX". After Home, "x" gives "XAB" and "y" then gives "XYA".
TEST_F(DialogTest, EditLineKeys) {
  const struct {
    std::vector<int> keys;  // Enter is added at the end
    int maxLength;
    const char* text;
  } cases[] = {
      {{'a', 'b', 'c'}, 8, "ABC"},
      {{'a', '?', '*', 'b'}, 8, "AB"},  // not allowed, not even mapped: dropped
      {{KeyBackspace, 'a', KeyBackspace, KeyBackspace, 'b'}, 8, "B"},
      {{'a', 'b', Ext(ScanDel), Ext(ScanLeft), Ext(ScanDel)}, 8, "A"},
      {{'a', 'b', 'c', Ext(ScanHome), 'x', Ext(ScanEnd), 'y'}, 8, "XABCY"},
      {{'a', Ext(ScanLeft), Ext(ScanLeft), 'b', Ext(ScanRight), Ext(ScanRight), 'c'}, 8, "BAC"},
      {{'a', 'b', KeyCtrlY, 'c'}, 8, "C"},
      {{'a', 'b', 'c', 'd'}, 3, "ABC"},                 // the end of a full field
      {{'a', 'b', 'c', Ext(ScanLeft), 'x'}, 3, "ABX"},  // inside: the last one drops out
      {{'a', 'b', 'c', Ext(ScanHome), 'x', 'y'}, 3, "XYA"},
      {{'a', Ext(ScanUp), Ext(ScanF2), 'b'}, 8, "AB"},  // other extended keys do nothing
  };
  for (const auto& c : cases) {
    for (const int key : c.keys) {
      if (key >= 256) Input().ExtendedKey(static_cast<uint8_t>(key - 256));
      else Input().Key(static_cast<uint8_t>(key));
    }
    // EditLine returns only on Enter or a cancel, so the ending key has to be queued before the
    // call.
    Input().Key(KeyEnter);
    // Set on purpose: the check after the call then proves that EditLine clears a flag left over
    // from an earlier cancel.
    Kit().CancelFlag = true;
    EXPECT_EQ(EditLine(10, 12, FileNameChars(), c.maxLength), c.text) << c.text;
    EXPECT_FALSE(Kit().CancelFlag);
    EXPECT_FALSE(Input().InputLeft());
    // The field shows the text and blanks up to its length.
    const std::string text = c.text;
    // Checking up to maxLength shows that characters deleted from the text are wiped from the
    // screen as well.
    for (int i = 0; i < c.maxLength; ++i)
      EXPECT_EQ(CharAt(10 + i, 12), i < static_cast<int>(text.size()) ? text[i] : ' ') << c.text;
  }
}

// A cancelled entry returns an empty text, just as a plain Enter does, so callers must look at
// CancelFlag to tell the two apart.
TEST_F(DialogTest, EditLineCancels) {
  Input().Type("ab");
  Input().Key(KeyEsc);
  EXPECT_EQ(EditLine(10, 12, FileNameChars(), 8), "");
  EXPECT_TRUE(Kit().CancelFlag);

  Input().Type("ab");
  Input().Key(KeyEnter);
  // The click is queued after "ab" and Enter, yet it wins: the mouse is served before the waiting
  // Enter can finish the entry. The keys may then be left over, hence the Clear below.
  ScriptedPlatform::Click(2, 40, 12);
  EXPECT_EQ(EditLine(10, 12, FileNameChars(), 8), "");
  EXPECT_TRUE(Kit().CancelFlag);
  Input().Clear();

  // A left click elsewhere only redraws the field.
  ScriptedPlatform::Click(1, 40, 12);
  Input().Type("7");
  Input().Key(KeyEnter);
  EXPECT_EQ(EditLine(10, 12, NumberChars(), 10), "7");
  EXPECT_FALSE(Kit().CancelFlag);
}

// A click on the F1-Help label opens the help, which takes the first Enter;
// the "7" and the second Enter then make the entry. Elsewhere the first Enter
// ends an empty entry. A field reaches one cell further right than the menus
// do (0-based pointer cells).
TEST_F(DialogTest, TheHelpLabelOfAFieldOpensTheHelp) {
  const struct {
    int column, row;
    bool opens;
  } cases[] = {{1, 24, false}, {2, 24, true}, {8, 24, true}, {9, 24, true}, {10, 24, false}, {5, 23, false}};
  for (const auto& c : cases) {
    ScriptedPlatform::Click(1, c.column, c.row);
    Input().Key(KeyEnter);
    Input().Type("7");
    Input().Key(KeyEnter);
    EXPECT_EQ(EditLine(10, 12, NumberChars(), 10), c.opens ? "7" : "") << c.column << "," << c.row;
    // Where the help stays shut, the first Enter ends the entry, and "7" and the second Enter are
    // still waiting. They must be cleared or they would run into the next case.
    EXPECT_EQ(Input().InputLeft(), !c.opens) << c.column << "," << c.row;
    Input().Clear();
  }
}

// Both limits are allowed values: 101 and -11 are refused and asked again, then -10 is taken. A
// plain Enter or Esc keeps the old value only if that lies within the limits. With 500 as the old
// value both are refused, and the 50 that follows also leaves CancelFlag false.
TEST_F(DialogTest, EnterRealLoopsUntilValidAndWithinLimits) {
  const struct {
    const char* typed;  // lines end with Enter; "\x1b" is Esc
    float old, result;
    bool cancelled;
  } cases[] = {
      {"1,5\r", 0.0f, 1.5f, false},
      {"x2y\r", 0.0f, 2.0f, false},     // letters cannot be typed
      {"1e5\r", 0.0f, 15.0f, false},    // nor an exponent
      {"--1\r3\r", 0.0f, 3.0f, false},  // two minus signs: refused, asked again
      {"1.2.3\r4\r", 0.0f, 4.0f, false},
      {"-\r.\r5.\r", 0.0f, 5.0f, false},
      {"101\r-11\r-10\r", 0.0f, -10.0f, false},
      {"\r", 7.5f, 7.5f, false},
      {"12\x1b", 7.5f, 7.5f, true},
      {"\x1b\r50\r", 500.0f, 50.0f, false},  // an old value out of the limits must be replaced
  };
  for (const auto& c : cases) {
    Input().Type(c.typed);
    float value = c.old;
    EnterReal(-10.0f, 100.0f, value, 20, 22);
    EXPECT_EQ(value, c.result) << c.typed;
    EXPECT_EQ(Kit().CancelFlag, c.cancelled) << c.typed;
    EXPECT_FALSE(Input().InputLeft()) << c.typed;
    // On return the ten cells of the field are blank in the normal colour and the cursor is back
    // at its start, so the caller can write the value there.
    for (int x = 20; x < 30; ++x) {
      EXPECT_EQ(CharAt(x, 22), ' ') << c.typed;
      EXPECT_EQ(AttrAt(x, 22), Kit().Colors.NormalAttr) << c.typed;
    }
    EXPECT_EQ(WhereX(), 20);
    EXPECT_EQ(WhereY(), 22);
    EXPECT_EQ(TextAttr(), Kit().Colors.NormalAttr);
  }
}

// The point can be typed here too, and it is the conversion that refuses "1.5". Were the point
// dropped while typing, 15 would lie within the limits and be returned instead of 2.
TEST_F(DialogTest, EnterIntegerRefusesFractionsAndOverflow) {
  const struct {
    const char* typed;
    int16_t lower, upper, old, result;
  } cases[] = {
      {"250\r", 1, 30000, 10, 250},
      {"1.5\r2\r", 1, 30000, 10, 2},
      {"32768\r32767\r", -32768, 32767, 10, 32767},
      {"-32768\r", -32768, 32767, 10, -32768},
      {"0\r5\r", 1, 30000, 10, 5},  // below the lower limit
      {"\r", 1, 30000, 10, 10},
  };
  for (const auto& c : cases) {
    Input().Type(c.typed);
    int16_t value = c.old;
    EnterInteger(c.lower, c.upper, value, 20, 22);
    EXPECT_EQ(value, c.result) << c.typed;
    EXPECT_FALSE(Input().InputLeft()) << c.typed;
  }
}

// The old value 3 lies within the limits, so the cancel can end the loop and leave it unchanged.
TEST_F(DialogTest, EnterRealCancelledByTheRightButton) {
  ScriptedPlatform::Click(2, 40, 12);
  float value = 3.0f;
  EnterReal(0.0f, 10.0f, value, 20, 22);
  EXPECT_EQ(value, 3.0f);
  EXPECT_TRUE(Kit().CancelFlag);
  EXPECT_FALSE(Input().InputLeft());
}

// Spans in 1-based screen columns, as drawn and as clicked.
TEST_F(DialogTest, ChoiceSpansCoverTheDrawnOptions) {
  // An option is its text plus two blanks on each side. The left one starts at 25 - length / 2 and
  // the right one at 55 - length / 2, in whole numbers. For length 11 on the left that is 25 - 5 =
  // 20, and 11 + 4 = 15 cells reach to 34.
  const struct {
    int left, right;
    int leftFrom, leftTo, rightFrom, rightTo;
  } cases[] = {
      {19, 19, 16, 38, 46, 68},
      {10, 10, 20, 33, 50, 63},
      {8, 8, 21, 32, 51, 62},
      {11, 10, 20, 34, 50, 63},
  };
  for (const auto& c : cases) {
    SetTextAttr(Kit().Colors.NormalAttr);
    ClearWindow();
    DrawChoice(std::string(c.left, 'L'), std::string(c.right, 'R'), 1);
    for (int x = 1; x <= 80; ++x) {
      const bool left = x >= c.leftFrom && x <= c.leftTo;
      const bool right = x >= c.rightFrom && x <= c.rightTo;
      EXPECT_EQ(AttrAt(x, 24), left ? Kit().Colors.HighlightAttr : Kit().Colors.NormalAttr) << c.left << " " << x;
      EXPECT_EQ(CharAt(x, 24), left    ? (x < c.leftFrom + 2 || x > c.leftTo - 2 ? ' ' : 'L')
                               : right ? (x < c.rightFrom + 2 || x > c.rightTo - 2 ? ' ' : 'R')
                                       : ' ')
          << c.left << " " << x;
      // A click at screen column x (pointer column x - 1) on pointer row 23.
      ScriptedPlatform::Click(1, x - 1, 23);
      // 7 is neither option (1 is left, 0 is right), so a click that misses must leave it as it
      // is.
      uint8_t value = 7;
      Kit().DoneFlag = false;
      ChoiceInput(value, c.left, c.right);
      EXPECT_EQ(Kit().DoneFlag, left || right) << c.left << " " << x;
      EXPECT_EQ(value, left ? 1 : right ? 0 : 7) << c.left << " " << x;
    }
    // The same columns one row higher or lower choose nothing.
    for (const int row : {22, 24}) {
      // This pointer column is screen column leftFrom + 1, inside the left option, so only the row
      // can make the click miss.
      ScriptedPlatform::Click(1, c.leftFrom, row);
      uint8_t value = 7;
      Kit().DoneFlag = false;
      ChoiceInput(value, c.left, c.right);
      EXPECT_FALSE(Kit().DoneFlag);
    }
  }
}

// Left, Up, Home and PgUp go to the left option, 1; Right, Down's opposite number Up aside, End
// and PgDn are checked from the table's own starting values. Only Enter and Esc finish, and Esc
// leaves the value alone.
TEST_F(DialogTest, ChoiceKeys) {
  const struct {
    int key;
    uint8_t from, value;
    bool done, cancel;
  } cases[] = {
      {KeyEnter, 1, 1, true, false},       {KeyEsc, 0, 0, true, true},          {Ext(ScanRight), 1, 0, false, false},
      {Ext(ScanLeft), 0, 1, false, false}, {Ext(ScanUp), 1, 0, false, false},   {Ext(ScanDown), 0, 1, false, false},
      {Ext(ScanHome), 0, 1, false, false}, {Ext(ScanPgUp), 0, 1, false, false}, {Ext(ScanEnd), 1, 0, false, false},
      {Ext(ScanPgDn), 1, 0, false, false}, {'y', 1, 1, false, false},           {Ext(ScanIns), 0, 0, false, false},
  };
  for (const auto& c : cases) {
    if (c.key >= 256) Input().ExtendedKey(static_cast<uint8_t>(c.key - 256));
    else Input().Key(static_cast<uint8_t>(c.key));
    uint8_t value = c.from;
    Kit().DoneFlag = Kit().CancelFlag = false;
    ChoiceInput(value, 10, 10);
    EXPECT_EQ(value, c.value) << c.key;
    EXPECT_EQ(Kit().DoneFlag, c.done) << c.key;
    EXPECT_EQ(Kit().CancelFlag, c.cancel) << c.key;
    EXPECT_FALSE(Input().InputLeft()) << c.key;
  }

  // Pointer column 30 lies on the left option, yet the right button cancels there as anywhere
  // else, setting both flags just as Esc does.
  ScriptedPlatform::Click(2, 30, 23);
  uint8_t value = 1;
  Kit().DoneFlag = Kit().CancelFlag = false;
  ChoiceInput(value, 10, 10);
  EXPECT_TRUE(Kit().DoneFlag);
  EXPECT_TRUE(Kit().CancelFlag);
  EXPECT_EQ(value, 1);
}

TEST_F(DialogTest, RunChoiceRepeatsUntilDone) {
  Input().ExtendedKey(ScanRight);
  Input().ExtendedKey(ScanRight);
  Input().ExtendedKey(ScanEnd);
  Input().Key(KeyEnter);
  uint8_t value = 1;
  Kit().CancelFlag = true;
  // Both labels are ten characters long with their blanks, so the options start at columns 20 and
  // 50, the cells checked below.
  RunChoice("   yes    ", "    no    ", value);
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(Kit().CancelFlag);
  EXPECT_TRUE(Kit().DoneFlag);
  EXPECT_EQ(AttrAt(50, 24), Kit().Colors.HighlightAttr);  // the right option is the chosen one
  EXPECT_EQ(AttrAt(20, 24), Kit().Colors.NormalAttr);
  EXPECT_EQ(TextAttr(), Kit().Colors.NormalAttr);
  uint8_t start, end;
  GetCursorShape(start, end);
  // Bit 5 of the start line hides the cursor on PC text screens, so it must be clear again once
  // the choice is over.
  EXPECT_EQ(start & 0x20, 0);
}

}  // namespace
}  // namespace kd
