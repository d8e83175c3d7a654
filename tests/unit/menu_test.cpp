// The menus: their tables, the keys, the wrap, the mouse hit areas, and the
// scramble of the stored texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "app/screens/config.h"
#include "app/session.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "app/menu_tables.h"
#include "ui/menu.h"
#include "ui/scramble.h"
#include "ui/screen.h"
#include "scripted_platform.h"

namespace kd {
namespace {

const Menu& MenuOf(int level) { return ProgramMenus()[level - 1]; }

// The text of item i (from 1) of a level; empty past its rows.
std::string ItemText(int level, size_t i) {
  const auto rows = MenuOf(level).Rows;
  return i <= rows.size() ? rows[i - 1].Text : "";
}

TEST(MenuTables, TextsAreTheNamesPaddedToTheLevelsWidth) {
  const struct {
    int level;
    size_t width;
    std::vector<std::string> names;
  } levels[] = {
      {1,
       20,
       {"Start", "Model...", "Initial values...", "Open", "Save", "Color menu...", "Color pictures", "Sequence...",
        "Parametering...", "Adjust", "Help", "Introduction", "Quit"}},
      {2,
       29,
       {"Quit", "Step", "Number of steps", "Epsilon particle", "Epsilon galaxy", "Number of rings",
        "Particles inner ring", "Particles random", "Distribution of particles", "Shown plane", "Angle of rotation",
        "Display of particles", "Distance of observer", "(Particles in galaxy)", "(Duration of simulation)"}},
      {3,
       20,
       {"Quit", "Mass of galaxy", "Initial velocity x", "Initial velocity y", "Initial velocity z",
        "Initial position x", "Initial position y", "Initial position z", "Outer radius", "Angle x", "Angle y",
        "Angle z", "Color of galaxy", "(Ratio of masses)"}},
      {4,
       27,
       {"Quit", "Background", "Text and frame", "Highlighted background", "Highlighted text", "Background item",
        "Heading", "LCD - monochrome", "Night colors", "Default colors", "Save changes"}},
      {5, 21, {"Quit", "Number of pictures", "Filename", "Generate sequence"}},
      {6,
       25,
       {"Quit", "Mass", "Initial velocity x", "Initial velocity y", "Initial velocity z", "Initial position x",
        "Initial position y", "Initial position z", "Outer radius", "Angle x", "Angle y", "Angle z", "Epsilon particle",
        "Epsilon galaxy", "Filename", "Do parametering"}},
  };
  for (const auto& l : levels) {
    ASSERT_EQ(MenuOf(l.level).Layout.DrawnCount, l.names.size()) << l.level;
    for (size_t i = 1; i <= 16; ++i) {
      const std::string text = ItemText(l.level, i);
      if (i > l.names.size()) {
        EXPECT_EQ(text, "") << l.level << "/" << i;
        continue;
      }
      // Only the information line of level 3 is one character shorter.
      const size_t width = l.level == 3 && i == 14 ? 19 : l.width;
      const std::string expected = " " + l.names[i - 1] + std::string(width - 1 - l.names[i - 1].size(), ' ');
      EXPECT_EQ(text, expected) << l.level << "/" << i;
    }
  }
}

TEST(MenuTables, Layout) {
  // Drawn rows, column, base row, spacing, remembered row, selectable rows, hit width.
  struct Expected {
    uint8_t DrawnCount, Column, BaseRow, Spacing, RememberedItem, ItemCount, HitWidth;
  };
  const Expected expected[] = {
      {13, 32, 8, 1, 1, 13, 15}, {15, 5, 5, 1, 1, 13, 26}, {14, 5, 5, 1, 1, 13, 17},
      {11, 6, 6, 1, 1, 11, 24},  {4, 10, 7, 2, 1, 4, 19},  {16, 5, 5, 1, 1, 16, 22},
  };
  for (int level = 1; level <= 6; ++level) {
    const MenuLayout& m = MenuOf(level).Layout;
    const Expected& e = expected[level - 1];
    EXPECT_EQ(m.DrawnCount, e.DrawnCount) << level;
    EXPECT_EQ(m.Column, e.Column) << level;
    EXPECT_EQ(m.BaseRow, e.BaseRow) << level;
    EXPECT_EQ(m.Spacing, e.Spacing) << level;
    EXPECT_EQ(m.ItemCount, e.ItemCount) << level;
    EXPECT_EQ(m.HitWidth, e.HitWidth) << level;
  }
}

TEST(Scramble, RoundTripsAndHidesTheText) {
  constexpr auto scrambled = Scramble("Free for teaching and learning");
  const std::string plain = "Free for teaching and learning";
  EXPECT_EQ(Unscramble(scrambled.data(), static_cast<int>(scrambled.size())), plain);
  EXPECT_EQ(std::string(scrambled.begin(), scrambled.end()).find("Free"), std::string::npos);
  EXPECT_EQ(Unscramble(scrambled.data(), 0), "");
}

// Drives RunMenu on one level with queued input.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kit().Colors = ColorScheme{};
    SetWindow(1, 1, TextColumns, TextRows);
    Kit().CancelFlag = false;
    session.QuitRequested = false;
  }
  void TearDown() override {
    session.QuitRequested = false;
    Kit().CancelFlag = false;
    for (int level = 1; level <= 6; ++level) Kit().Menu.RememberedItem[level] = 1;
    Kit().Menu.CurrentLevel = 1;
  }

  void Click(int button, int column, int row) { ScriptedPlatform::Click(static_cast<uint8_t>(button), column, row); }

  // Runs the menu of the level from the item; the Enter queued last chooses
  // the highlighted item unless an earlier event already chose one.
  struct Outcome {
    int item;
    bool enterLeft;  // the closing Enter was not needed
  };
  Outcome Run(int level, int fromItem) {
    Kit().Menu.CurrentLevel = static_cast<uint8_t>(level);
    Kit().Menu.RememberedItem[level] = static_cast<uint8_t>(fromItem);
    input.platform.Key(KeyEnter);
    RunMenu(ProgramMenus());
    const bool left = input.platform.InputLeft();
    input.platform.Clear();
    return {Kit().Menu.CurrentItem, left};
  }

  UsingScriptedPlatform input;
};

TEST_F(MenuTest, KeysMoveAndWrapInsideTheSelectableItems) {
  const struct {
    int level, from;
    std::vector<int> keys;  // negative: an extended key's scan code
    int item;
  } cases[] = {
      {1, 1, {-ScanUp}, 13},
      {1, 13, {-ScanDown}, 1},
      {2, 1, {-ScanUp}, 13},  // not the information lines 14 and 15
      {2, 13, {-ScanRight}, 1},
      {3, 1, {-ScanLeft}, 13},
      {6, 1, {-ScanEnd}, 16},
      {5, 4, {-ScanDown, -ScanDown}, 2},
      {1, 7, {-ScanHome}, 1},
      {1, 7, {-ScanPgUp}, 1},
      {1, 7, {-ScanPgDn}, 13},
      {1, 5, {'x', -ScanIns}, 5},
      {2, 4, {-ScanAltF4, -ScanAltI}, 4},  // main menu keys do nothing here
  };
  for (const auto& c : cases) {
    for (const int key : c.keys) {
      if (key < 0) input.platform.ExtendedKey(static_cast<uint8_t>(-key));
      else input.platform.Key(static_cast<uint8_t>(key));
    }
    const Outcome outcome = Run(c.level, c.from);
    EXPECT_EQ(outcome.item, c.item) << "level " << c.level << " from " << c.from;
    EXPECT_FALSE(outcome.enterLeft);
    EXPECT_EQ(Kit().Menu.RememberedItem[c.level], c.item);
  }
}

TEST_F(MenuTest, EscAndTheRightButton) {
  // On the main menu they only move to Quit; on a sub-menu they choose Quit.
  input.platform.Key(KeyEsc);
  EXPECT_EQ(Run(1, 4).item, 13);
  Click(2, 40, 12);
  EXPECT_EQ(Run(1, 4).item, 13);

  input.platform.Key(KeyEsc);
  Outcome outcome = Run(3, 6);
  EXPECT_EQ(outcome.item, 1);
  EXPECT_TRUE(outcome.enterLeft);
  Click(2, 40, 12);
  outcome = Run(5, 3);
  EXPECT_EQ(outcome.item, 1);
  EXPECT_TRUE(outcome.enterLeft);

  input.platform.ExtendedKey(ScanAltF4);
  outcome = Run(1, 2);
  EXPECT_EQ(outcome.item, 13);
  EXPECT_TRUE(outcome.enterLeft);
}

TEST_F(MenuTest, LeftClicksHitTheItemLines) {
  // 0-based pointer cells. The main menu reacts in columns 31..48 of rows
  // 8..20; its item lines reach column 50. Levels 2, 3, 4 and 6 react up to
  // the last column of their texts, level 5 one column further.
  const struct {
    int level, column, row;
    int chosen;  // 0: nothing chosen
  } cases[] = {
      {1, 31, 8, 1},   {1, 48, 8, 1},   {1, 30, 8, 0},   {1, 49, 8, 0},  {1, 50, 20, 0},
      {1, 40, 20, 13}, {1, 40, 7, 0},   {1, 40, 21, 0},  {1, 40, 12, 5}, {2, 4, 5, 1},
      {2, 3, 5, 0},    {2, 32, 17, 13}, {2, 33, 5, 0},   {2, 10, 18, 0}, {2, 10, 19, 0},  // information lines
      {3, 23, 17, 13}, {3, 24, 17, 0},  {4, 31, 16, 11}, {4, 32, 16, 0}, {4, 5, 6, 1},
      {5, 9, 8, 1},    {5, 30, 14, 4},  {5, 31, 14, 0},  {5, 20, 9, 0},  {5, 20, 11, 0},  // rows between items
      {5, 20, 10, 2},  {6, 28, 20, 16}, {6, 29, 20, 0},  {6, 3, 4, 0},
  };
  for (const auto& c : cases) {
    Click(1, c.column, c.row);
    const Outcome outcome = Run(c.level, 2);
    if (c.chosen == 0) {
      EXPECT_EQ(outcome.item, 2) << c.level << ": " << c.column << "," << c.row;
      EXPECT_FALSE(outcome.enterLeft) << c.level << ": " << c.column << "," << c.row;
    } else {
      EXPECT_EQ(outcome.item, c.chosen) << c.level << ": " << c.column << "," << c.row;
      EXPECT_TRUE(outcome.enterLeft) << c.level << ": " << c.column << "," << c.row;
    }
  }
}

// A click on the F1-Help label opens the help, which takes the closing Enter,
// so that a second is needed; the menus hit the label's seven cells alone.
TEST_F(MenuTest, TheHelpLabelOpensTheHelp) {
  const struct {
    int column, row;
    bool opens;
  } cases[] = {{1, 24, false}, {2, 24, true}, {8, 24, true}, {9, 24, false}, {5, 23, false}};
  for (const auto& c : cases) {
    Click(1, c.column, c.row);
    input.platform.Key(KeyEnter);
    const Outcome outcome = Run(2, 3);
    EXPECT_EQ(outcome.item, 3) << c.column << "," << c.row;
    EXPECT_EQ(outcome.enterLeft, !c.opens) << c.column << "," << c.row;
  }
}

TEST_F(MenuTest, TopLeftCornerQuitsOnlyAfterACancel) {
  Click(1, 0, 0);
  Outcome outcome = Run(1, 3);
  EXPECT_EQ(outcome.item, 3);
  EXPECT_FALSE(session.QuitRequested);

  Kit().CancelFlag = true;
  Click(1, 0, 0);
  outcome = Run(2, 3);
  EXPECT_EQ(outcome.item, 3);
  EXPECT_FALSE(session.QuitRequested);

  Click(1, 0, 0);
  outcome = Run(1, 3);
  EXPECT_EQ(outcome.item, 13);
  EXPECT_TRUE(outcome.enterLeft);
  EXPECT_TRUE(session.QuitRequested);
}

TEST_F(MenuTest, MainMenuScreen) {
  session.Parameters.GenerateSequence = true;
  session.Parameters.NumberOfPictures = 12;
  session.Parameters.BlackWhitePictures = false;
  session.Parameters.DoParametering = false;
  const Outcome outcome = Run(1, 4);
  EXPECT_EQ(outcome.item, 4);
  auto text = [](int x, int y, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(TextScreenBuffer()[(x + i - 1) * 2 + (y - 1) * 160]);
    return s;
  };
  auto attr = [](int x, int y) { return TextScreenBuffer()[(x - 1) * 2 + (y - 1) * 160 + 1]; };
  EXPECT_EQ(text(32, 6, 17), "\xC4\xC4\xC4 MAIN MENU \xC4\xC4\xC4");
  EXPECT_EQ(text(32, 9, 20), ItemText(1, 1));
  EXPECT_EQ(text(32, 21, 20), ItemText(1, 13));
  EXPECT_EQ(attr(32, 12), Kit().Colors.HighlightAttr);
  EXPECT_EQ(attr(51, 12), Kit().Colors.HighlightAttr);
  EXPECT_EQ(attr(32, 11), Kit().Colors.ItemAttr);
  EXPECT_EQ(text(7, 23, 65), "Next simulation will generate a sequence with 12 colored pictures");
  session.Parameters.GenerateSequence = false;
}

}  // namespace
}  // namespace kd
