/*
 * Runs one level of the menus at a time: it restores the row last used there, redraws the rows
 * before each wait, and lets a key or a click move the highlight or choose. The handlers share the
 * highlighted row and the help topic through Kit().Menu and report by their result only whether
 * the loop ends. The caller sets CurrentLevel before RunMenu and asks ChosenCommand afterwards,
 * before changing the level or the item, since the command is looked up from both.
 */
#include "ui/menu.h"

#include <cassert>

#include "platform/console.h"
#include "platform/mouse.h"
#include "ui/help_viewer.h"
#include "ui/screen.h"

namespace kd {

namespace {

MenuState& State() { return Kit().Menu; }

// The wrap that keeps the highlight inside the selectable items.
void WrapCurrentItem(const Menu& menu) {
  // With 5 items, stepping up from 1 gives 0 and lands on 5; stepping down from 5 gives 6 and
  // lands on 1.
  if (State().CurrentItem < 1) State().CurrentItem = static_cast<int8_t>(menu.Layout.ItemCount);
  if (State().CurrentItem > menu.Layout.ItemCount) State().CurrentItem = 1;
}

void ChooseLastItem(const Menu& menu) { State().CurrentItem = static_cast<int8_t>(menu.Layout.ItemCount); }

// The topic of the highlighted row, for a screen that named none.
void TopicOfCurrentItem(const Menu& menu) {
  const int item = State().CurrentItem;
  if (item >= 1 && item <= static_cast<int>(menu.Rows.size())) State().HelpTopic = menu.Rows[item - 1].Topic;
}

// F1 on a menu: the screen's topic, or else the highlighted row's.
void MenuHelp(const Menu& menu, bool topicFollowsItem) {
  // The topic must be stored first, because the help call takes it from Kit().Menu.
  if (topicFollowsItem) TopicOfCurrentItem(menu);
  ShowContextHelpHere();
}

// Acts on one key; true when it chose an item.
bool HandleMenuKey(const Menu& menu, bool topicFollowsItem, uint8_t key) {
  switch (key) {
    case KeyEnter: return true;
    case KeyEsc:
      if (menu.Main) {
        ChooseLastItem(menu);
        return false;
      }
      State().CurrentItem = 1;
      return true;
    case 0: break;
    default: return false;
  }
  // A key code of 0 announces an extended key, so its scan code is read here; left unread, it
  // would be taken for the next key.
  switch (ReadKey()) {
    case ScanHome:
    case ScanPgUp: State().CurrentItem = 1; break;
    case ScanEnd:
    case ScanPgDn: ChooseLastItem(menu); break;
    // The step may leave the range by one; RunMenu wraps it before the rows are drawn again.
    case ScanUp:
    case ScanLeft: --State().CurrentItem; break;
    case ScanDown:
    case ScanRight: ++State().CurrentItem; break;
    case ScanF1: MenuHelp(menu, topicFollowsItem); break;
    case ScanAltI:
      if (menu.Hooks.ShowNotice) menu.Hooks.ShowNotice();
      break;
    case ScanAltF4:
      if (menu.Main) {
        ChooseLastItem(menu);
        return true;
      }
      break;
    default: break;
  }
  return false;
}

// Acts on a left click at the pointer of Kit().LastMouseEvent; true when it chose an item.
bool HandleMenuClick(const Menu& menu, bool topicFollowsItem) {
  const MenuLayout& level = menu.Layout;
  bool chosen = false;
  if (MouseInRect(level.Column - 1, level.Column + level.HitWidth + 1, level.BaseRow,
                  level.BaseRow + level.Spacing * level.ItemCount)) {
    const int row = Kit().LastMouseEvent.Row;
    for (int i = 1; i <= level.ItemCount; ++i) {
      // Rows are drawn at 1-based positions and the pointer counts from 0, hence the - 1. With
      // BaseRow 6 and Spacing 2, item 3 stands in row 12, pointer row 11, and (11 - 6) / 2 + 1
      // gives 3. A click between two items matches none and chooses nothing.
      if (row == level.BaseRow + level.Spacing * i - 1) {
        State().CurrentItem = static_cast<int8_t>((row - level.BaseRow) / level.Spacing + 1);
        chosen = true;
      }
    }
    // A choice ends the loop in RunMenu without another drawing, so the clicked row is highlighted
    // here.
    DrawMenuItems(menu);
  }
  if (MouseInRect(HelpLabelCells)) MenuHelp(menu, topicFollowsItem);
  if (MouseInRect(0, 0, 0, 0) && menu.Main && Kit().CancelFlag) {
    ChooseLastItem(menu);
    if (menu.Hooks.QuitFromCorner) menu.Hooks.QuitFromCorner();
    chosen = true;
  }
  return chosen;
}

}  // namespace

void RunMenu(std::span<const Menu> menus) {
  const int levelNumber = State().CurrentLevel;
  assert(levelNumber >= 1 && levelNumber <= static_cast<int>(menus.size()) && levelNumber <= MaxMenuLevels);
  const Menu& menu = menus[levelNumber - 1];
  State().CurrentItem = static_cast<int8_t>(State().RememberedItem[levelNumber]);
  ShowPointer();
  ClearWorkArea();
  // Cleared before DrawScreen, so that a topic found afterwards is one the screen named. The
  // answer is kept for the whole run, because F1 later stores row topics in the same field.
  State().HelpTopic = NoHelpTopic;
  if (menu.Hooks.DrawScreen) menu.Hooks.DrawScreen();
  // A screen that names no topic of its own leaves F1 to the highlighted row.
  const bool topicFollowsItem = State().HelpTopic == NoHelpTopic;
  if (menu.Hooks.DrawHeading) menu.Hooks.DrawHeading();

  bool chosen = false;
  while (!chosen) {
    DrawMenuItems(menu);
    // Returns with a key still unread or with a button already released, its number kept in
    // Buttons; what is neither a key nor button 2 is therefore a left click.
    WaitForInput();
    if (KeyPressed()) {
      chosen = HandleMenuKey(menu, topicFollowsItem, ReadKey());
      WrapCurrentItem(menu);
    } else if (Kit().LastMouseEvent.Buttons == 2) {
      if (menu.Main) {
        ChooseLastItem(menu);
      } else {
        State().CurrentItem = 1;
        chosen = true;
      }
    } else {
      chosen = HandleMenuClick(menu, topicFollowsItem);
    }
  }
  State().RememberedItem[levelNumber] = static_cast<uint8_t>(State().CurrentItem);
  if (topicFollowsItem) TopicOfCurrentItem(menu);
  SetTextAttr(Kit().Colors.NormalAttr);
}

void DrawMenuItems(const Menu& menu) {
  const MenuLayout& level = menu.Layout;
  HidePointer();
  // All rows are redrawn, which also removes the old highlight.
  for (int i = 1; i <= level.DrawnCount && i <= static_cast<int>(menu.Rows.size()); ++i) {
    GotoXY(level.Column, level.BaseRow + level.Spacing * i);
    SetTextAttr(i == State().CurrentItem ? Kit().Colors.HighlightAttr : Kit().Colors.ItemAttr);
    WriteText(menu.Rows[i - 1].Text);
  }
  ShowPointer();
}

CommandId ChosenCommand(std::span<const Menu> menus) {
  const int level = State().CurrentLevel, item = State().CurrentItem;
  // 0 is also the answer for a level or row out of range, so a command numbered 0 could not be
  // told from no command.
  if (level < 1 || level > static_cast<int>(menus.size())) return 0;
  const Menu& menu = menus[level - 1];
  if (item < 1 || item > static_cast<int>(menu.Rows.size())) return 0;
  return menu.Rows[item - 1].Command;
}

}  // namespace kd
