#include "ui/menu.h"

#include <cassert>

#include "ui/help_viewer.h"
#include "app/pictures/parametering.h"
#include "app/pictures/sequence.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "app/screens/color_menu.h"
#include "app/screens/config.h"
#include "app/screens/initial_values.h"
#include "app/screens/model.h"
#include "app/flags.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace kd {

namespace {

const MenuLevel& Level() { return MenuLevels[CurrentLevel]; }

bool OnMainMenu() { return CurrentLevel == 1; }

void DrawInformationScreen() {
  switch (CurrentLevel) {
    case 2: DrawModelScreen(); break;
    case 3: DrawInitialValuesScreen(); break;
    case 4: DrawColorMenuScreen(); break;
    case 5: ShowSequenceScreen(); break;
    case 6: ShowParameteringScreen(); break;
    default: break;
  }
}

const char* PictureKind() {
  return Parameters.BlackWhitePictures ? "pictures black&white" : "colored pictures";
}

void DrawMainMenuHeading() {
  SetTextAttr(Kit().Colors.NormalAttr);
  WriteAt(Level().Column, Level().BaseRow - 2, "\xC4\xC4\xC4 MAIN MENU \xC4\xC4\xC4");
  if (Parameters.GenerateSequence) {
    WriteAt(7, 23, "Next simulation will generate a sequence with " + FormatInt(Parameters.NumberOfPictures) +
                       " " + PictureKind());
  }
  if (Parameters.DoParametering && SeriesDefined) {
    WriteAt(13, 23, "Next Simulation leads to a parametering with " + FormatInt(Parameters.ParameteringCount) +
                        " parameters.");
    WriteAt(18, 24, std::string("The results will be saved as ") + PictureKind());
  }
}

// The wrap that keeps the highlight inside the selectable items.
void WrapCurrentItem() {
  if (CurrentItem < 1) CurrentItem = static_cast<int8_t>(Level().ItemCount);
  if (CurrentItem > Level().ItemCount) CurrentItem = 1;
}

void ChooseLastItem() { CurrentItem = static_cast<int8_t>(Level().ItemCount); }

// Acts on one key; true when it chose an item.
bool HandleMenuKey(uint8_t key) {
  switch (key) {
    case KeyEnter: return true;
    case KeyEsc:
      if (OnMainMenu()) {
        ChooseLastItem();
        return false;
      }
      CurrentItem = 1;
      return true;
    case 0: break;
    default: return false;
  }
  switch (ReadKey()) {
    case ScanHome: case ScanPgUp: CurrentItem = 1; break;
    case ScanEnd: case ScanPgDn: ChooseLastItem(); break;
    case ScanUp: case ScanLeft: --CurrentItem; break;
    case ScanDown: case ScanRight: ++CurrentItem; break;
    case ScanF1: ShowContextHelpHere(); break;
    case ScanAltI:
      if (OnMainMenu()) ShowNoticeScreen();
      break;
    case ScanAltF4:
      if (OnMainMenu()) {
        ChooseLastItem();
        return true;
      }
      break;
    default: break;
  }
  return false;
}

// Acts on a left click at the pointer of Kit().LastMouseEvent; true when it chose an item.
bool HandleMenuClick() {
  const MenuLevel& level = Level();
  bool chosen = false;
  if (MouseInRect(level.Column - 1, level.Column + level.HitWidth + 1, level.BaseRow,
                  level.BaseRow + level.Spacing * level.ItemCount)) {
    const int row = Kit().LastMouseEvent.Row;
    for (int i = 1; i <= level.ItemCount; ++i) {
      if (row == level.BaseRow + level.Spacing * i - 1) {
        CurrentItem = static_cast<int8_t>((row - level.BaseRow) / level.Spacing + 1);
        chosen = true;
      }
    }
    DrawMenuItems();
  }
  if (MouseInRect(2, 8, 24, 24)) ShowContextHelpHere();
  if (MouseInRect(0, 0, 0, 0) && OnMainMenu() && Kit().CancelFlag) {
    ChooseLastItem();
    QuitRequested = true;
    chosen = true;
  }
  return chosen;
}

}  // namespace

void RunMenu() {
  assert(CurrentLevel >= 1 && CurrentLevel <= 6);
  CurrentItem = static_cast<int8_t>(Level().RememberedItem);
  ShowPointer();
  ClearWorkArea();
  HelpContext = 1;
  DrawInformationScreen();
  if (OnMainMenu()) DrawMainMenuHeading();

  bool chosen = false;
  while (!chosen) {
    DrawMenuItems();
    WaitForInput();
    if (KeyPressed()) {
      chosen = HandleMenuKey(ReadKey());
      WrapCurrentItem();
    } else if (Kit().LastMouseEvent.Buttons == 2) {
      if (OnMainMenu()) {
        ChooseLastItem();
      } else {
        CurrentItem = 1;
        chosen = true;
      }
    } else {
      chosen = HandleMenuClick();
    }
  }
  MenuLevels[CurrentLevel].RememberedItem = static_cast<uint8_t>(CurrentItem);
  SetTextAttr(Kit().Colors.NormalAttr);
}

void DrawMenuItems() {
  const MenuLevel& level = Level();
  HidePointer();
  for (int i = 1; i <= level.DrawnCount; ++i) {
    GotoXY(level.Column, level.BaseRow + level.Spacing * i);
    SetTextAttr(i == CurrentItem ? Kit().Colors.HighlightAttr : Kit().Colors.ItemAttr);
    WriteText(MenuItemTexts[CurrentLevel][i]);
  }
  ShowPointer();
}

}  // namespace kd
