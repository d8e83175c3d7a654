// The program's six menus as the kit's menu engine shows them, and the help
// section of each topic.
#pragma once

#include <span>
#include <string>

#include "app/commands.h"
#include "ui/menu.h"

namespace kd {

std::span<const Menu> ProgramMenus();  // [LevelOf(id) - 1]
const Menu& ProgramMenu(MenuId id);
const Menu& CurrentMenu();    // the menu of Kit().Menu.CurrentLevel
void OpenMenu(MenuId id);     // the menu the main loop shows next
Command ChosenMenuCommand();  // the command of the current menu's current row

// The section line of the topic: that of the main-menu row of its name
// (" Open      " gives "-Open"); empty for none.
std::string HelpSectionOf(HelpTopicId topic);

// The main menu's heading lines and its quit by the corner (main_menu.cpp).
void DrawMainMenuHeading();
void QuitFromCorner();

}  // namespace kd
