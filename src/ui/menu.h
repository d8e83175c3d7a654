// The six menus: their tables, the highlight bar, keys and mouse, and the
// notice screen of Alt+I.
#pragma once

#include <cstdint>
#include <string>

#include "ui/scramble.h"

namespace kd {

struct MenuLevel {
  uint8_t DrawnCount;
  uint8_t Column;
  uint8_t BaseRow;
  uint8_t Spacing;
  uint8_t RememberedItem;
  uint8_t ItemCount;
  uint8_t HitWidth;
};

extern uint8_t CurrentLevel;  // 1..6
extern int8_t CurrentItem;
extern uint8_t HelpContext;
extern MenuLevel MenuLevels[7];                    // [1]..[6]
extern const char* const MenuItemTexts[7][17];     // [level][item 1..16]; empty past DrawnCount

inline int MenuCode() { return CurrentLevel * 15 + CurrentItem; }

void RunMenu();
void DrawMenuItems();
void ShowNoticeScreen();

// Unscrambles a text stored in scrambled form (the notice and its screen).
std::string Unscramble(const uint8_t* scrambled, int length);

}  // namespace kd
