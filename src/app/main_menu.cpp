// What the main menu shows and does beyond its rows: the heading, the notes
// on the next Start, and the quit by a click into the corner.
#include <string>

#include "app/session.h"
#include "app/menu_tables.h"
#include "app/pictures/parametering.h"
#include "engine/parameters.h"
#include "platform/console.h"
#include "ui/screen.h"

namespace kd {

namespace {

const char* PictureKind() {
  return session.Parameters.BlackWhitePictures ? "pictures black&white" : "colored pictures";
}

}  // namespace

void DrawMainMenuHeading() {
  const MenuLayout& layout = ProgramMenu(MenuId::Main).Layout;
  SetTextAttr(Kit().Colors.NormalAttr);
  WriteAt(layout.Column, layout.BaseRow - 2, "\xC4\xC4\xC4 MAIN MENU \xC4\xC4\xC4");
  if (session.Parameters.GenerateSequence) {
    WriteAt(7, 23,
            "Next simulation will generate a sequence with " + FormatInt(session.Parameters.NumberOfPictures) + " " +
                PictureKind());
  }
  if (session.Parameters.DoParametering && session.SeriesDefined) {
    WriteAt(13, 23,
            "Next Simulation leads to a parametering with " + FormatInt(session.Parameters.ParameteringCount) +
                " parameters.");
    WriteAt(18, 24, std::string("The results will be saved as ") + PictureKind());
  }
}

void QuitFromCorner() { session.QuitRequested = true; }

}  // namespace kd
