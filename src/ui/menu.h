// The menu engine: a menu is a layout and rows that the application supplies
// (each row a text, a command and a help topic), with hooks for what the
// application draws around it. The engine draws the highlight bar and acts on
// keys and the mouse; it knows nothing of what the commands do.
#pragma once

#include <cstdint>
#include <span>

#include "ui/kit_state.h"

namespace kd {

struct MenuRow {
  const char* Text;   // drawn as it stands; the rows of a menu share one length
  CommandId Command;  // what choosing the row asks the application to do
  HelpTopicId Topic;  // the help F1 opens on this row, unless the screen named one
};

struct MenuLayout {
  uint8_t Column;      // 1-based column of the row texts
  uint8_t BaseRow;     // the screen row above the first item
  uint8_t Spacing;     // screen rows from one item to the next
  uint8_t HitWidth;    // columns a click reaches past Column (and one more on each side)
  uint8_t DrawnCount;  // rows drawn; those past ItemCount are information lines
  uint8_t ItemCount;   // rows that can be chosen, from the first
};

struct MenuHooks {
  void (*DrawScreen)() = nullptr;      // the information screen beside the menu; may name Kit().Menu.HelpTopic
  void (*DrawHeading)() = nullptr;     // lines drawn after the screen (the main menu's heading)
  void (*ShowNotice)() = nullptr;      // Alt+I; none: the key does nothing
  void (*QuitFromCorner)() = nullptr;  // a click into the top-left cell after a cancel chose the last row
};

struct Menu {
  MenuLayout Layout;
  std::span<const MenuRow> Rows;  // item 1 is Rows[0]; DrawnCount rows
  MenuHooks Hooks;
  // The main menu: Esc and the right button only move to the last row, Alt+F4
  // and a click into the top-left cell after a cancel choose it; on any other
  // menu Esc and the right button choose the first row.
  bool Main = false;
};

// Shows menus[level - 1] for Kit().Menu.CurrentLevel from the row remembered
// for that level, until a row is chosen; Kit().Menu.CurrentItem is the chosen
// row and Kit().Menu.HelpTopic the topic that goes on applying.
void RunMenu(std::span<const Menu> menus);
void DrawMenuItems(const Menu& menu);
// The command of the current level's current row; 0 past the rows.
CommandId ChosenCommand(std::span<const Menu> menus);

}  // namespace kd
