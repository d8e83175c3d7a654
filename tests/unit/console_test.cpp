// The text console: windows, wrapping and scrolling, number formats, line
// insertion, attributes, the cursor, and the keyboard and mouse queues.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/vga.h"

namespace kd {
namespace {

// The characters of columns from..to (1-based) of a screen row.
std::string RowText(int row, int from = 1, int to = TextColumns) {
  // Each screen cell takes two bytes, the character at the even offset and its attribute after it:
  // column 3 of row 2 is cell 82 and so starts at byte 164.
  std::string text;
  for (int column = from; column <= to; ++column)
    text += static_cast<char>(vga::Display.Text[((row - 1) * 80 + column - 1) * 2]);
  return text;
}

// The arguments come column first, the reverse of RowText; the + 1 picks the attribute byte of the
// cell.
uint8_t AttrAt(int column, int row) { return vga::Display.Text[((row - 1) * 80 + column - 1) * 2 + 1]; }

// The window, the attribute and the key queue outlive a test, so each test starts by resetting
// them. The full window has to be set before ClearWindow, or only the window left by the previous
// test would be blanked.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWindow(1, 1, 80, 25);
    SetTextAttr(0x07);
    ClearWindow();
    input::ClearKeys();
  }
};

TEST_F(ConsoleTest, WindowWrapsAtItsRightEdgeAndScrollsAtTheNextCharacterAfterItsLastCell) {
  // The marks reach one cell beyond the window on each side, so a write or a scroll that leaves
  // the window damages the frame and shows up in the row texts below.
  for (int row = 4; row <= 8; ++row) {
    GotoXY(9, row);
    WriteText("#######");  // columns 9..15: the window is 10..14
  }
  SetWindow(10, 5, 14, 7);
  WriteText("ABCDEFGHIJKLMNO");
  EXPECT_EQ(RowText(5, 9, 15), "#ABCDE#");
  EXPECT_EQ(RowText(7, 9, 15), "#KLMNO#");  // the last cell is written, nothing scrolled yet
  // Fifteen characters fill 3 rows of 5 exactly. The cursor stays on the last cell instead of
  // moving past it, and the scroll waits for a sixteenth character.
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 3);

  WriteChar('P');
  EXPECT_EQ(RowText(4, 9, 15), "#######");
  EXPECT_EQ(RowText(5, 9, 15), "#FGHIJ#");
  EXPECT_EQ(RowText(6, 9, 15), "#KLMNO#");
  EXPECT_EQ(RowText(7, 9, 15), "#P    #");
  EXPECT_EQ(RowText(8, 9, 15), "#######");
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 3);
  // Window column 2 in a window that starts at column 10 is screen column 11, so 10 counted from
  // 0; window row 3 from row 5 is screen row 7, so 6.
  EXPECT_EQ(vga::Display.CursorColumn, 10);  // absolute and 0-based
  EXPECT_EQ(vga::Display.CursorRow, 6);
}

TEST_F(ConsoleTest, LineEndGoesToTheNextRowAndScrollsAtTheBottom) {
  SetWindow(3, 3, 8, 4);
  SetTextAttr(0x1E);
  WriteText("one");
  WriteLineEnd();
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  WriteText("two");
  // This line end comes on the window's bottom row, so the text moves up instead: "two" replaces
  // "one" in row 3, and the cursor row stays 2.
  WriteLineEnd();
  EXPECT_EQ(RowText(3, 3, 8), "two   ");
  EXPECT_EQ(RowText(4, 3, 8), "      ");
  EXPECT_EQ(AttrAt(5, 4), 0x1E);  // the opened row is blank in the current attribute
  EXPECT_EQ(WhereY(), 2);
}

TEST_F(ConsoleTest, WritingTheScreensLastCellDoesNotScrollTheScreen) {
  GotoXY(80, 25);
  WriteChar('Z');
  // Moving the cursor drops the wrap that the last cell left pending. Had the screen scrolled, Z
  // would now stand in row 24.
  GotoXY(1, 1);
  WriteChar('A');
  EXPECT_EQ(RowText(25, 80, 80), "Z");
  EXPECT_EQ(RowText(1, 1, 1), "A");
}

TEST_F(ConsoleTest, OneRowAndOneColumnWindowsStayInsideTheirCells) {
  SetWindow(80, 1, 80, 25);  // one column
  // Sixty characters in a column of 25 rows wrap after each one and scroll many times; the column
  // must end up full with nothing spilled into column 79.
  WriteText(std::string(60, 'c'));
  SetWindow(1, 25, 80, 25);  // one row
  WriteText(std::string(300, 'r'));
  WriteLineEnd();
  SetWindow(80, 25, 80, 25);  // one cell
  WriteText("xyz");
  EXPECT_EQ(RowText(25, 80, 80), "z");
  EXPECT_EQ(RowText(24, 80, 80), "c");
  // The 300 characters written in the one-row window scrolled only within row 25, so none of them
  // may have reached the row above.
  EXPECT_EQ(RowText(24, 1, 79), std::string(79, ' '));
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnoredAndInvalidWindowsAreRefused) {
  SetWindow(2, 4, 79, 24);
  GotoXY(5, 6);
  // The window is 78 columns wide (2 to 79), so column 79 counted from its left edge is already
  // outside, although the screen has such a column.
  GotoXY(79, 1);  // beyond the right edge
  GotoXY(0, 3);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 6);
  // One window has its edges reversed and the other starts at column 0. A refused call leaves the
  // previous window whole, not partly changed.
  SetWindow(10, 10, 5, 5);
  SetWindow(0, 1, 80, 25);
  int left, top, right, bottom;
  GetWindow(left, top, right, bottom);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(right, 79);
  EXPECT_EQ(bottom, 24);
}

// The width is a minimum: short numbers are padded on the left and long ones are never cut. Exact
// ties round to the even digit (2.5 gives 2, 3.5 gives 4, 0.125 gives 0.12), and a negative value
// that rounds to zero keeps its sign.
TEST(ConsoleFormatTest, Reals) {
  struct Case {
    double Value;
    int Width, Decimals;
    const char* Text;
  } cases[] = {
      {0.4, 0, 3, "0.400"},       {-20.5, 0, 3, "-20.500"},
      {897.408, 0, 0, "897"},     {0.0002, 0, 4, "0.0002"},
      {0.4, 8, 3, "   0.400"},    {2.5, 0, 0, "2"},
      {3.5, 0, 0, "4"},           {0.125, 0, 2, "0.12"},
      {-0.0001, 7, 2, "  -0.00"}, {123456.789, 3, 1, "123456.8"},
      {1.0, 1, 0, "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatReal(c.Value, c.Width, c.Decimals), c.Text)
        << c.Value << " width " << c.Width << " decimals " << c.Decimals;
}

// As with reals, the width only pads. The lowest 32-bit value guards against code that negates the
// number before it writes the digits.
TEST(ConsoleFormatTest, Integers) {
  struct Case {
    long Value;
    int Width;
    const char* Text;
  } cases[] = {
      {311, 0, "311"},   {311, 1, "311"}, {7, 4, "   7"},
      {-42, 5, "  -42"}, {0, 0, "0"},     {-2147483648L, 3, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatInt(c.Value, c.Width), c.Text) << c.Value << " width " << c.Width;
}

TEST_F(ConsoleTest, InsertAndDeleteLineMoveOnlyTheWindowsRows) {
  // Row n is filled with the digit n in columns 1 to 6, one cell wider than the window on each
  // side, so a digit shows which row its cell came from.
  for (int row = 1; row <= 5; ++row) {
    GotoXY(1, row);
    WriteText(std::string(6, static_cast<char>('0' + row)));
  }
  SetWindow(2, 2, 5, 4);
  SetTextAttr(0x30);
  GotoXY(1, 2);  // screen row 3
  InsertLine();
  EXPECT_EQ(RowText(2, 1, 6), "222222");
  EXPECT_EQ(RowText(3, 1, 6), "3    3");
  EXPECT_EQ(RowText(4, 1, 6), "433334");  // row 4 of the window got row 3's cells
  EXPECT_EQ(RowText(5, 1, 6), "555555");  // below the window: untouched
  EXPECT_EQ(AttrAt(3, 3), 0x30);

  // Deleting screen row 2 pulls up the blank row 3 and then the 3s of row 4, which meet the
  // untouched 3s at the edges; the row opened at the bottom takes the current attribute.
  GotoXY(1, 1);  // screen row 2
  DeleteLine();
  EXPECT_EQ(RowText(2, 1, 6), "2    2");
  EXPECT_EQ(RowText(3, 1, 6), "333333");
  EXPECT_EQ(RowText(4, 1, 6), "4    4");
  EXPECT_EQ(AttrAt(3, 4), 0x30);
}

// The background is kept, while the blink bit follows the colour both ways: 0x9F with colour 2
// loses it (0x12), and 0x30 with 20 gains it (0x30 + 4 + 0x80 = 0xB4).
TEST_F(ConsoleTest, TextColourChangesTheLowNibbleAndBlinksFromSixteen) {
  struct Case {
    uint8_t Before, Colour, After;
  } cases[] = {{0x17, 14, 0x1E}, {0x9F, 2, 0x12}, {0x30, 16 + 4, 0xB4}, {0x4E, 0, 0x40}};
  for (const Case& c : cases) {
    SetTextAttr(c.Before);
    SetTextColor(c.Colour);
    EXPECT_EQ(TextAttr(), c.After) << int(c.Before) << " colour " << int(c.Colour);
  }
}

TEST_F(ConsoleTest, CursorShapeIsMirroredForTheDisplay) {
  uint8_t start = 0, end = 0;
  GetCursorShape(start, end);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(end, 14);
  SetCursorShape(start | 0x20, end);
  EXPECT_EQ(vga::Display.CursorStart, 13 | 0x20);
  // SetUp does not reset the cursor shape, so the test puts back the one it found.
  SetCursorShape(13, 14);
  EXPECT_EQ(VideoMode(), 3);
  EXPECT_EQ(ActivePage(), 0);
}

TEST_F(ConsoleTest, ExtendedKeysReadAsZeroAndScanCodeAndAFullBufferKeepsPairsWhole) {
  input::PushKey('a');
  input::PushExtendedKey(ScanF1);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), ScanF1);
  EXPECT_FALSE(KeyPressed());

  // An extended key takes two codes, 0 and then its scan code. Far more pairs are pushed than are
  // expected to fit; a pair cut in half would put every later read out of step, which the loop
  // below would notice.
  for (int i = 0; i < 1000; ++i) input::PushExtendedKey(ScanUp);
  input::PushKey('x');  // no room left
  int count = 0;
  while (input::KeyAvailable()) {
    ASSERT_EQ(input::PopKey(), 0);
    ASSERT_EQ(input::PopKey(), ScanUp);
    ++count;
  }
  EXPECT_GE(count, 32);  // at least 64 codes
}

TEST(MouseTest, PointerIsCountedAndPollsReportEventsHeldButtonsOrNothing) {
  // This test has no fixture, so it first makes sure that the mouse is stopped.
  MouseStop();
  input::PushMouse(MousePressed, 1, 5, 6);
  EXPECT_EQ(PollMouse().Kind, MouseNothing);  // not running
  MouseStart();                               // clears the queue
  EXPECT_TRUE(PointerShown());
  HidePointer();
  HidePointer();
  ShowPointer();
  EXPECT_FALSE(PointerShown());
  ShowPointer();
  ShowPointer();  // never above shown
  EXPECT_TRUE(PointerShown());
  // After the surplus ShowPointer a single hide must be enough, which shows that the extra call
  // was not counted.
  HidePointer();
  EXPECT_FALSE(vga::Display.PointerVisible);
  ShowPointer();

  input::PushMouse(MousePressed, 2, 30, 12);
  MouseEvent event = PollMouse();
  EXPECT_EQ(event.Kind, MousePressed);
  EXPECT_EQ(event.Buttons, 2);
  EXPECT_EQ(event.Column, 30);
  EXPECT_EQ(event.Row, 12);
  // With the queue empty and a button still down, a poll reports the hold at the last known
  // position. Once the button is released, an empty poll gives zeros, though the display keeps the
  // pointer's place.
  event = PollMouse();
  EXPECT_EQ(event.Kind, MouseHeld);
  EXPECT_EQ(event.Buttons, 2);
  EXPECT_EQ(event.Column, 30);
  input::PushMouse(MouseReleased, 0, 31, 12);
  EXPECT_EQ(PollMouse().Kind, MouseReleased);
  event = PollMouse();
  EXPECT_EQ(event.Kind, MouseNothing);
  EXPECT_EQ(event.Buttons, 0);
  EXPECT_EQ(event.Column, 0);
  EXPECT_EQ(event.Row, 0);
  EXPECT_EQ(vga::Display.PointerColumn, 31);

  for (int i = 0; i < 500; ++i) input::PushMouse(MouseMoved, 0, i % 80, 1);
  input::PushMouse(MouseMoved, 0, 79, 24);
  MouseEvent last;
  while (input::MouseEventAvailable()) last = PollMouse();
  EXPECT_EQ(last.Column, 79);  // the newest survives an overflow
  EXPECT_EQ(last.Row, 24);
  MouseStop();
  EXPECT_FALSE(PointerShown());
}

}  // namespace
}  // namespace kd
