/*
 * Edits the screen colours in a working copy, session.Choice, and shows the result on a small
 * sample of the main menu. UnpackColorScheme fills the copy from the attributes in force and has
 * to run before the screen is drawn or a colour is changed. ChangeColors then takes one command at
 * a time: a dialog for a single colour, a preset that replaces all six, or saving. Dialogs and
 * presets touch only the copy; saving packs it into Kit().Colors and writes the configuration.
 */
#include "app/screens/color_menu.h"

#include <cstdio>
#include <string>

#include "engine/program_version.h"
#include "platform/console.h"
#include "platform/replacing_file.h"
#include "app/screens/config.h"
#include "app/screens/initial_values.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace kd {

namespace {

// The background goes into the upper four bits and the text into the lower: background 7 with text
// 14 gives 0x7E.
uint8_t Attribute(uint8_t background, uint8_t text) { return static_cast<uint8_t>((background << 4) | text); }

void WriteIn(uint8_t attribute, const std::string& text) {
  SetTextAttr(attribute);
  WriteText(text);
}

// One row of the table drives one dialog: Field selects the colour in session.Choice to change,
// Last is the highest colour offered, and Accepted decides whether the dialog may end with the
// value.
struct ColourDialog {
  Command Which;
  const char* Prompt;
  uint8_t ColorChoice::*Field;
  int Last;
  bool (*Accepted)(const ColorChoice&, uint8_t);
};

// The tests keep text from vanishing into its background. Each compares the new value with other
// fields only, because its own field already holds that value when the test runs. With text colour
// 7, for example, background 7 is refused.
const ColourDialog ColourDialogs[] = {
    {Command::SetBackground, "Choose color of background:", &ColorChoice::Background, 7,
     [](const ColorChoice& c, uint8_t v) { return v != c.TextColor && v != c.HeadingColor; }},
    {Command::SetTextAndFrame, "Choose color of text and frame:", &ColorChoice::TextColor, 15,
     [](const ColorChoice& c, uint8_t v) { return v != c.Background; }},
    {Command::SetHighlightBackground, "Choose color of background of the highlighted item:",
     &ColorChoice::HighlightBackground, 7, [](const ColorChoice& c, uint8_t v) { return v != c.HighlightText; }},
    {Command::SetHighlightText, "Choose color of text of the item:", &ColorChoice::HighlightText, 15,
     [](const ColorChoice& c, uint8_t v) { return v != c.HighlightBackground && v != c.TextColor; }},
    {Command::SetItemBackground, "Choose color of background of the item:", &ColorChoice::ItemBackground, 7,
     [](const ColorChoice& c, uint8_t v) { return v != c.TextColor; }},
    {Command::SetHeading, "Choose color of heading:", &ColorChoice::HeadingColor, 15,
     [](const ColorChoice& c, uint8_t v) { return v != c.Background; }},
};

// Background, text, highlight background, highlight text, heading, item background.
struct Preset {
  Command Which;
  ColorChoice Colors;
};
// Presets skip the Accepted tests of the dialogs. These three satisfy them, and a new one has to
// be checked by hand.
const Preset Presets[] = {
    {Command::UseLcdColors, {7, 0, 0, 15, 0, 7}},
    {Command::UseNightColors, {0, 8, 0, 2, 5, 0}},
    {Command::UseDefaultColors, {7, 0, 0, 14, 5, 7}},
};

// Repeats the input until it is finished with a colour that the dialog accepts, redrawing the
// sample after each round.
void RunColourDialog(const ColourDialog& dialog) {
  SetTextCursor(false);
  SetTextAttr(Kit().Colors.NormalAttr);
  WriteAt(6, 20, dialog.Prompt);
  // A reference into session.Choice, so whatever is stored here shows in the next DrawColorSample.
  uint8_t& field = session.Choice.*dialog.Field;
  session.ChosenColor = static_cast<int8_t>(field);
  DrawColorPalette(0, dialog.Last, 22);
  session.StartColor = static_cast<uint8_t>(session.ChosenColor);
  DrawColorSample();
  do {
    // Both flags are cleared for each round; otherwise a finish or cancel from a refused round
    // would count again.
    Kit().DoneFlag = false;
    Kit().CancelFlag = false;
    ColorInput(0, dialog.Last, 22);
    DrawColorPalette(0, dialog.Last, 22);
    // A cancel brings back the colour from before the dialog. Any other value is stored before it
    // is tested, so a refused colour stays visible in the sample while the user chooses again.
    field = Kit().CancelFlag ? session.StartColor : static_cast<uint8_t>(session.ChosenColor);
    DrawColorSample();
  } while (!(Kit().DoneFlag && dialog.Accepted(session.Choice, field)));
  SetTextAttr(Kit().Colors.NormalAttr);
  SetTextCursor(true);
}

void SaveChanges() {
  SetWindow(1, 1, TextColumns, TextRows);
  WriteAt(3, 24, std::string(48, ' '));
  WriteAt(3, 24, "Please wait...");
  // The test whether the file can be made at all; it leaves the old file as it is.
  const bool creatable = CanReplaceFile(ConfigurationFileName);
  const ColorScheme before = Kit().Colors;
  bool saved = false;
  if (creatable) {
    // Packing comes before saving, so that the chosen colours are in force when the configuration
    // is written.
    PackColorScheme();
    saved = SaveConfiguration();
  }
  if (!saved) {
    // A file that cannot be created keeps the old colours; one that fails
    // while being written keeps the new ones in force, as the calibration does.
    if (!creatable) Kit().Colors = before;
    // The spaces remove the waiting message before the error takes its row.
    WriteAt(3, 24, std::string(48, ' '));
    SetTextCursor(true);
    WriteAt(3, 24, "Error in writing KOSMODYN.KNF!");
    WaitForInput();
    FlushKeyboard();
  }
  // The whole frame is drawn again after success and failure alike, in whichever colours are now
  // in force.
  DrawMainFrame();
}

}  // namespace

// Six colours come out of four attributes. The heading's background and the item's text are not
// read, because PackColorScheme takes them from Background and TextColor.
void UnpackColorScheme() {
  session.Choice.Background = Kit().Colors.NormalAttr >> 4;
  session.Choice.TextColor = Kit().Colors.NormalAttr & 0x0F;
  session.Choice.HighlightBackground = Kit().Colors.HighlightAttr >> 4;
  session.Choice.HighlightText = Kit().Colors.HighlightAttr & 0x0F;
  session.Choice.HeadingColor = Kit().Colors.HeadingAttr & 0x0F;
  session.Choice.ItemBackground = Kit().Colors.ItemAttr >> 4;
}

// Background serves both normal text and heading, TextColor both normal text and items. The
// default preset gives 0x70 for normal, 0x75 for heading, 0x70 for items and 0x0E for the
// highlight.
void PackColorScheme() {
  Kit().Colors.NormalAttr = Attribute(session.Choice.Background, session.Choice.TextColor);
  Kit().Colors.HeadingAttr = Attribute(session.Choice.Background, session.Choice.HeadingColor);
  Kit().Colors.ItemAttr = Attribute(session.Choice.ItemBackground, session.Choice.TextColor);
  Kit().Colors.HighlightAttr = Attribute(session.Choice.HighlightBackground, session.Choice.HighlightText);
}

void DrawColorMenuScreen() {
  SetHelpTopic(HelpTopic::ColorMenu);
  ClearWorkArea();
  WriteAt(6, 5, " CHANGE COLORS MENU");
  const char* const example = "EXAMPLE";
  for (int i = 0; i < 7; ++i) WriteAt(70, 8 + i, std::string(1, example[i]));
  DrawColorSample();
}

// The attributes are built from session.Choice, not from Kit().Colors, so the sample shows colours
// that are not yet saved.
void DrawColorSample() {
  const uint8_t n = Attribute(session.Choice.Background, session.Choice.TextColor);
  const uint8_t h = Attribute(session.Choice.Background, session.Choice.HeadingColor);
  const uint8_t i = Attribute(session.Choice.ItemBackground, session.Choice.TextColor);
  const uint8_t s = Attribute(session.Choice.HighlightBackground, session.Choice.HighlightText);
  // WriteIn changes the current attribute, so the caller's is kept here and set again at the end.
  const uint8_t restore = TextAttr();
  const std::string rule(19, '\xCD'), empty(19, ' ');
  HidePointer();
  // Rows and columns now count from this window's corner: row 1 of the sample is screen row 5. Its
  // 23 columns leave room for the 21 characters of a border line.
  SetWindow(45, 5, 67, 20);
  auto line = [](int row) { GotoXY(1, row); };
  line(1), WriteIn(n, "\xC9" + rule + "\xBB");
  line(2), WriteIn(n, "\xBA"), WriteIn(h, "   " KD_PROGRAM_TITLE "  "), WriteIn(n, "\xBA");
  line(3), WriteIn(n, "\xCC" + rule + "\xB9");
  const char* const items[] = {"  Start       ", "  Init values ", "  Open        ", "  Quit        "};
  // Empty rows 4, 6, 8 and 10 alternate with the items on rows 5, 7, 9 and 11; the second item is
  // shown as the highlighted one.
  for (int k = 0; k < 4; ++k) {
    line(4 + 2 * k), WriteIn(n, "\xBA" + empty + "\xBA");
    line(5 + 2 * k), WriteIn(n, "\xBA   "), WriteIn(k == 1 ? s : i, items[k]), WriteIn(n, "  \xBA");
  }
  line(12), WriteIn(n, "\xBA" + empty + "\xBA");
  line(13), WriteIn(n, "\xC8" + rule + "\xBC");
  SetWindow(1, 1, TextColumns, TextRows);
  SetTextAttr(restore);
  ShowPointer();
}

// A command found in neither table and other than SaveColors does nothing.
void ChangeColors(Command command) {
  for (const ColourDialog& dialog : ColourDialogs)
    if (dialog.Which == command) return RunColourDialog(dialog);
  for (const Preset& preset : Presets) {
    if (preset.Which == command) {
      session.Choice = preset.Colors;
      DrawColorSample();
      return;
    }
  }
  if (command == Command::SaveColors) SaveChanges();
}

}  // namespace kd
