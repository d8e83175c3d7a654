// The text screen services: the save area, the main frame, the cursor switch,
// the mouse hit test and the waits for the user.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "app/notice.h"
#include "app/screens/config.h"
#include "ui/screen.h"

namespace kd {
namespace {

// Screen memory holds two bytes a cell, the character first and its attribute next, so a row of 80
// takes 160 bytes. Coordinates count from 1: cell (80, 25) has its character at byte 158 + 3840 =
// 3998. Nothing checks the range here.
uint8_t CharAt(int x, int y) { return TextScreenBuffer()[(x - 1) * 2 + (y - 1) * 160]; }
uint8_t AttrAt(int x, int y) { return TextScreenBuffer()[(x - 1) * 2 + (y - 1) * 160 + 1]; }

// Reads along one row by way of CharAt. A length that passes column 80 would go on into the next
// row, so callers keep x + length within the row.
std::string TextAt(int x, int y, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(CharAt(x + i, y));
  return text;
}

// Every cell gets its own character and attribute, shifted by seed.
void FillScreen(int seed) {
  // Characters repeat every 256 cells, but the attribute moves on by 36 or 37 over that distance,
  // so a cell copied from the wrong place shows up. Seeds 0 and 100 give every cell a different
  // character and attribute.
  for (int i = 0; i < TextColumns * TextRows; ++i) {
    TextScreenBuffer()[2 * i] = static_cast<uint8_t>(i + seed);
    TextScreenBuffer()[2 * i + 1] = static_cast<uint8_t>(i / 7 + seed);
  }
}

// The kit state, the input queues and the window outlive a single test, so each test starts by
// setting them again. NoticeText and FrameTitle are not among them: a test that draws the frame
// sets what it needs of these itself.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::ClearKeys();
    input::ClearMouse();
    // Needed for each test, because one of them stops the mouse and does not start it again.
    MouseStart();
    Kit().Colors = ColorScheme{};
    SetWindow(1, 1, TextColumns, TextRows);
  }
  void TearDown() override {
    input::ClearKeys();
    input::ClearMouse();
  }
};

TEST_F(ScreenTest, SaveAndRestoreTheWorkArea) {
  FillScreen(0);
  SaveScreenRect(WorkAreaLeft, WorkAreaTop, WorkAreaRight, WorkAreaBottom);
  // Overwrites the whole screen, so that a cell the restore misses keeps the second pattern and is
  // noticed.
  FillScreen(100);
  RestoreScreenRect(WorkAreaLeft, WorkAreaTop, WorkAreaRight, WorkAreaBottom);
  for (int y = 1; y <= TextRows; ++y) {
    for (int x = 1; x <= TextColumns; ++x) {
      const int i = (y - 1) * TextColumns + (x - 1);
      // The bounds are written as numbers, so a change to the work area constants fails here. They
      // enclose 78 columns by 21 rows, 1638 cells.
      const bool inside = x >= 2 && x <= 79 && y >= 4 && y <= 24;
      // Inside, the first pattern must be back; outside, the second must be untouched. The
      // assertion stops at the first wrong cell instead of reporting up to 2000.
      ASSERT_EQ(CharAt(x, y), static_cast<uint8_t>(i + (inside ? 0 : 100))) << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), static_cast<uint8_t>(i / 7 + (inside ? 0 : 100))) << x << "," << y;
    }
  }
}

TEST_F(ScreenTest, TheWorkAreaFillsTheSaveAreaExactly) {
  FillScreen(0);
  SaveScreenRect(WorkAreaLeft, WorkAreaTop, WorkAreaRight, WorkAreaBottom);
  FillScreen(100);
  // Restored over the whole screen, the 1638 cells land row by row from the
  // top-left corner: 20 full rows and 38 cells of row 21, nothing beyond.
  RestoreScreenRect(1, 1, 80, 25);
  for (int k = 0; k < TextColumns * TextRows; ++k) {
    const int x = k % TextColumns + 1, y = k / TextColumns + 1;
    if (k < SaveAreaCells) {
      // Turns the k-th saved cell into its index on the full screen. For k = 78, the first cell of
      // the second saved row, this is (3 + 1) * 80 + 1 = 321; for the last, k = 1637, it is 23 *
      // 80 + 78 = 1918, cell (79, 24).
      const int from = (WorkAreaTop - 1 + k / 78) * TextColumns + (WorkAreaLeft - 1 + k % 78);
      ASSERT_EQ(CharAt(x, y), static_cast<uint8_t>(from)) << k;
    } else {
      ASSERT_EQ(CharAt(x, y), static_cast<uint8_t>(k + 100)) << k;
    }
  }
}

TEST_F(ScreenTest, EmptyAndOffScreenRectanglesTouchNothingOutside) {
  FillScreen(0);
  SaveScreenRect(10, 10, 20, 20);
  SaveScreenRect(20, 10, 19, 20);  // x1 > x2: saves nothing, the first save stays
  SaveScreenRect(10, 20, 20, 19);  // y1 > y2
  FillScreen(100);
  // Restoring an empty rectangle must write nothing either: cell (10, 10) still shows the second
  // pattern, 829 cut to a byte, 61. The proper restore then brings back 729, which is 217, and so
  // proves that the empty saves left the first one alone.
  RestoreScreenRect(20, 10, 19, 20);
  RestoreScreenRect(10, 20, 20, 19);
  EXPECT_EQ(CharAt(10, 10), static_cast<uint8_t>(9 * 80 + 9 + 100));
  RestoreScreenRect(10, 10, 20, 20);
  EXPECT_EQ(CharAt(10, 10), static_cast<uint8_t>(9 * 80 + 9));

  // Cells off the screen are skipped, never read or written.
  SaveScreenRect(-3, -3, 90, 40);
  // This rectangle has 94 * 44 = 4136 cells, far more than the save area holds. The next one ends
  // at the largest int, where a column counter stepped past the end would overflow. No expectation
  // follows; the calls only have to return.
  RestoreScreenRect(-3, -3, 90, 40);
  SaveScreenRect(2147483600, 1, 2147483647, 1);
  RestoreScreenRect(2147483600, 1, 2147483647, 1);
}

TEST_F(ScreenTest, MainFrameCells) {
  // With an empty notice its two surrounding blanks remain, which is why columns 40 and 41 of row
  // 3 are expected blank in the table below.
  Kit().NoticeText.clear();
  Kit().FrameTitle = FrameTitle;
  DrawMainFrame();
  const uint8_t normal = Kit().Colors.NormalAttr;
  const struct {
    int x, y;
    uint8_t ch;
  } cells[] = {
      {1, 1, 201},  {80, 1, 187}, {1, 3, 204},   {80, 3, 185}, {1, 25, 200}, {80, 25, 188}, {2, 1, 205},   {79, 1, 205},
      {2, 3, 205},  {79, 3, 205}, {39, 3, 205},  {42, 3, 205}, {2, 25, 205}, {10, 25, 205}, {79, 25, 205}, {1, 2, 186},
      {80, 2, 186}, {1, 24, 186}, {80, 24, 186}, {40, 3, ' '}, {41, 3, ' '}, {2, 4, ' '},   {79, 24, ' '},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(CharAt(c.x, c.y), c.ch) << c.x << "," << c.y;
    EXPECT_EQ(AttrAt(c.x, c.y), normal) << c.x << "," << c.y;
  }
  EXPECT_EQ(TextAt(3, 25, 7), "F1-Help");
  EXPECT_EQ(AttrAt(3, 25), normal);
  EXPECT_EQ(CharAt(2, 25), 205);

  const std::string title = FrameTitle;
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(title.rfind("SIMULATING INTERACTING GALAXIES - Kosmodyn 1.34E ", 0), 0u);
  // The title starts in column 7 and so ends in column 6 + size. A longer one would run into the
  // right border at column 80, and the reads below would make no sense.
  ASSERT_LE(6 + title.size(), 79u);  // the credit notice ends by column 79
  EXPECT_EQ(TextAt(7, 2, static_cast<int>(title.size())), title);
  EXPECT_EQ(AttrAt(7, 2), Kit().Colors.HeadingAttr);
  EXPECT_EQ(AttrAt(6, 2), normal);
  EXPECT_EQ(TextAt(7 + static_cast<int>(title.size()), 2, 1), " ");
  // The heading colour must stop with the last letter of the title.
  EXPECT_EQ(AttrAt(7 + static_cast<int>(title.size()), 2), normal);
  EXPECT_EQ(TextAttr(), normal);
}

// An attached state is the one the kit draws from and polls into; letting go
// of it brings back the kit's own, untouched.
TEST_F(ScreenTest, TheKitUsesTheAttachedState) {
  // A copy, taken before anything is attached, to compare the kit's own state with at the end.
  KitState own = Kit();
  KitState attached;
  attached.Colors = ColorScheme{0x1E, 0x29, 0x30, 0x4B};
  attached.FrameTitle = "TITLE";
  AttachKitState(&attached);
  EXPECT_EQ(&Kit(), &attached);
  DrawMainFrame();
  EXPECT_EQ(AttrAt(1, 1), 0x1E);
  EXPECT_EQ(TextAt(7, 2, 5), "TITLE");
  EXPECT_EQ(AttrAt(7, 2), 0x4B);
  input::PushMouse(MousePressed, 1, 5, 6);
  PollMouseEvent();
  EXPECT_EQ(attached.LastMouseEvent.Buttons, 1);

  // Detached before the local state goes out of scope; otherwise Kit() would go on referring to a
  // dead object.
  AttachKitState(nullptr);
  EXPECT_NE(&Kit(), &attached);
  EXPECT_EQ(Kit().Colors.NormalAttr, own.Colors.NormalAttr);
  EXPECT_EQ(Kit().LastMouseEvent.Buttons, own.LastMouseEvent.Buttons);
  // Pairs with the press pushed above. It is not polled here, and TearDown empties the queue.
  input::PushMouse(MouseReleased, 0, 5, 6);
}

TEST_F(ScreenTest, NoticeIsCentredInRowThree) {
  const struct {
    std::string notice;
    int firstBlank;
  } cases[] = {
      {std::string(60, 'N'), 10},
      {std::string(59, 'N'), 11},
      {"Free", 38},
  };
  // The first blank stands at 40 - length / 2 in whole numbers: 59 letters give 40 - 29 = 11. The
  // notice then fills columns 12 to 70, the second blank is at 71, and the frame line goes on at
  // 72.
  for (const auto& c : cases) {
    Kit().NoticeText = c.notice;
    DrawMainFrame();
    const int length = static_cast<int>(c.notice.size());
    EXPECT_EQ(CharAt(c.firstBlank - 1, 3), 205) << length;
    EXPECT_EQ(TextAt(c.firstBlank, 3, length + 2), " " + c.notice + " ") << length;
    EXPECT_EQ(CharAt(c.firstBlank + length + 2, 3), 205) << length;
  }
  // The text stays in the kit state, which SetUp does not clear.
  Kit().NoticeText.clear();
}

TEST_F(ScreenTest, ClearWorkAreaLeavesTheFrame) {
  Kit().NoticeText.clear();
  Kit().FrameTitle = FrameTitle;
  DrawMainFrame();
  // A colour other than the normal one, to show that clearing uses the scheme's attribute and not
  // the current one.
  SetTextAttr(0x11);
  WriteAt(2, 4, "xyz");
  WriteAt(70, 24, "abc");
  ClearWorkArea();
  EXPECT_EQ(CharAt(2, 4), ' ');
  EXPECT_EQ(CharAt(72, 24), ' ');
  EXPECT_EQ(AttrAt(72, 24), Kit().Colors.NormalAttr);
  // These three border cells touch the work area on the left, right and bottom, so a clear one
  // cell too wide would erase them.
  EXPECT_EQ(CharAt(1, 4), 186);
  EXPECT_EQ(CharAt(80, 24), 186);
  EXPECT_EQ(CharAt(2, 25), 205);
  EXPECT_EQ(TextAttr(), Kit().Colors.NormalAttr);
  int left, top, right, bottom;
  // Clearing must leave the window at the full screen, or later writes would be placed relative to
  // the work area.
  GetWindow(left, top, right, bottom);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(right, 80);
  EXPECT_EQ(bottom, 25);
}

TEST_F(ScreenTest, TextCursorSwitchesOnlyBitFive) {
  SetCursorShape(0x0D, 0x0E);
  // Switching off sets bit five of the start line, 0x0D + 0x20 = 0x2D, and leaves the end line
  // alone. The second call checks that the bit is set and not toggled.
  SetTextCursor(false);
  uint8_t start, end;
  GetCursorShape(start, end);
  EXPECT_EQ(start, 0x2D);
  EXPECT_EQ(end, 0x0E);
  SetTextCursor(false);
  GetCursorShape(start, end);
  EXPECT_EQ(start, 0x2D);
  SetTextCursor(true);
  GetCursorShape(start, end);
  EXPECT_EQ(start, 0x0D);
  EXPECT_EQ(end, 0x0E);
}

// Runs without the fixture, so it writes the last mouse event directly and resets it afterwards.
// The rectangle is given as both columns, then both rows.
TEST(MouseInRect, BoundsAreInclusive) {
  const struct {
    int column, row;
    bool inside;
  } cases[] = {
      {31, 8, true},  {48, 21, true}, {40, 15, true},  {30, 8, false},
      {49, 8, false}, {31, 7, false}, {31, 22, false}, {0, 0, false},
  };
  for (const auto& c : cases) {
    Kit().LastMouseEvent.Column = static_cast<uint16_t>(c.column);
    Kit().LastMouseEvent.Row = static_cast<uint16_t>(c.row);
    EXPECT_EQ(MouseInRect(31, 48, 8, 21), c.inside) << c.column << "," << c.row;
  }
  Kit().LastMouseEvent = MouseEvent{};
  EXPECT_TRUE(MouseInRect(0, 0, 0, 0));
}

TEST_F(ScreenTest, WaitForInputReportsTheClickedButtonAtTheRelease) {
  const struct { uint8_t buttons; } cases[] = {{1}, {2}};
  for (const auto& c : cases) {
    input::PushMouse(MousePressed, c.buttons, 5, 6);
    input::PushMouse(MouseMoved, c.buttons, 6, 7);
    input::PushMouse(MouseReleased, 0, 7, 8);
    WaitForInput();
    EXPECT_EQ(Kit().LastMouseEvent.Kind, MouseReleased);
    // The release itself carries no button, so the wait has to remember the one from the press;
    // the position is that of the release.
    EXPECT_EQ(Kit().LastMouseEvent.Buttons, c.buttons);
    EXPECT_EQ(Kit().LastMouseEvent.Column, 7);
    EXPECT_EQ(Kit().LastMouseEvent.Row, 8);
    EXPECT_FALSE(input::MouseEventAvailable());
  }
}

TEST_F(ScreenTest, BothButtonsDoNotEndTheWaits) {
  // Both buttons pressed and released, then a key: the key ends the wait
  // and is left for the caller.
  input::PushMouse(MousePressed, 3, 5, 6);
  input::PushMouse(MouseReleased, 0, 5, 6);
  input::PushKey('a');
  WaitForInput();
  // Checked first, since ReadKey on an empty queue would have no key to return.
  ASSERT_TRUE(input::KeyAvailable());
  EXPECT_EQ(ReadKey(), 'a');

  // The swallowing wait reads the key, both halves of an extended one.
  input::PushMouse(MousePressed, 3, 5, 6);
  input::PushMouse(MouseReleased, 0, 5, 6);
  input::PushExtendedKey(ScanF1);
  input::PushKey('b');
  // An extended key is read in two halves. If only the first were swallowed, the next read would
  // give its scan code instead of 'b'.
  WaitAndSwallowInput();
  ASSERT_TRUE(input::KeyAvailable());
  EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(ScreenTest, SwallowingWaitEndsOnAPressAndLeavesTheRelease) {
  input::PushMouse(MousePressed, 1, 5, 6);
  input::PushMouse(MouseReleased, 0, 5, 6);
  WaitAndSwallowInput();
  EXPECT_EQ(Kit().LastMouseEvent.Buttons, 1);
  EXPECT_TRUE(input::MouseEventAvailable());
  WaitButtonRelease();
  EXPECT_EQ(Kit().LastMouseEvent.Kind, MouseReleased);
  WaitButtonRelease();  // nothing held any more: returns at once
}

TEST_F(ScreenTest, WithoutAMouseOnlyAKeyEndsTheWait) {
  // Stopped before the press is pushed: the press must neither end the wait nor reach the last
  // mouse event.
  MouseStop();
  input::PushMouse(MousePressed, 1, 5, 6);
  input::PushKey('k');
  WaitForInput();
  EXPECT_EQ(Kit().LastMouseEvent.Kind, MouseNothing);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(ScreenTest, FlushKeyboardDropsEveryWaitingKey) {
  input::PushKey('a');
  input::PushExtendedKey(ScanUp);
  FlushKeyboard();
  EXPECT_FALSE(KeyPressed());
}

}  // namespace
}  // namespace kd
