// The main loop's dispatch: each menu command to the procedure that handles it.
#include "app/calibration.h"
#include "app/commands.h"
#include "app/files/parameter_dialogs.h"
#include "app/menu_tables.h"
#include "app/pictures/parametering.h"
#include "app/pictures/sequence.h"
#include "app/run/run_control.h"
#include "app/screens/color_menu.h"
#include "app/screens/initial_values.h"
#include "app/screens/model.h"
#include "app/startup.h"
#include "ui/help_viewer.h"

namespace kd {

namespace {

// The values the parametering menu can vary, as ChooseVariedParameter numbers them.
struct VariedValue {
  // Compared with the incoming command; a match hands Number to ChooseVariedParameter.
  Command Which;
  int Number;
};
// The commands are listed one by one, so this lookup does not depend on the order of the
// enumerators. A new value to vary needs an entry here as well as its row in the parametering
// menu; without the entry its command would do nothing.
constexpr VariedValue VariedValues[] = {
    {Command::VaryMass, 1},        {Command::VaryVelocityX, 2},        {Command::VaryVelocityY, 3},
    {Command::VaryVelocityZ, 4},   {Command::VaryPositionX, 5},        {Command::VaryPositionY, 6},
    {Command::VaryPositionZ, 7},   {Command::VaryOuterRadius, 8},      {Command::VaryAngleX, 9},
    {Command::VaryAngleY, 10},     {Command::VaryAngleZ, 11},          {Command::VaryEpsilonParticle, 12},
    {Command::VaryEpsilonGalaxy, 13},
};

// The three range tests rest on the order of the enumerators in Command. A command inserted
// between the two ends of a range goes to that range's dialog, and one moved outside them no
// longer reaches it.
bool IsModelSetting(Command c) { return c >= Command::SetStep && c <= Command::SetDistanceOfObserver; }
bool IsInitialValue(Command c) { return c >= Command::SetMass && c <= Command::SetGalaxyColors; }
bool IsColorCommand(Command c) { return c >= Command::SetBackground && c <= Command::SaveColors; }

}  // namespace

// Three stages handle a command: the switch takes those with a procedure of their own, the range
// tests take the groups that share one dialog, and the table takes the varied values. The shared
// dialogs get the command itself, to tell which setting is meant.
void DispatchCommand(Command command) {
  switch (command) {
    case Command::Start: StartSimulation(); return;
    case Command::ShowModelMenu: OpenMenu(MenuId::Model); return;
    case Command::ShowInitialValuesMenu: OpenMenu(MenuId::InitialValues); return;
    case Command::OpenParameters: OpenParametersDialog(); return;
    case Command::SaveParameters: SaveParametersDialog(); return;
    case Command::ShowColorMenu: UnpackColorScheme(); OpenMenu(MenuId::Colors); return;
    case Command::ChoosePictureColors: ChoosePictureColors(); return;
    case Command::ShowSequenceMenu: OpenMenu(MenuId::Sequence); return;
    case Command::ShowParameteringMenu: OpenMenu(MenuId::Parametering); return;
    case Command::AdjustPerformance: AdjustPerformanceIndex(); return;
    case Command::ShowHelp: ShowHelpText(0); return;
    case Command::ShowIntroduction: ShowHelpText(1); return;
    case Command::Quit: ShutDown(); return;
    case Command::BackToMainMenu: OpenMenu(MenuId::Main); return;
    case Command::SetNumberOfPictures: ChooseNumberOfPictures(); return;
    case Command::SetSequenceFilename: ChooseSequenceFilename(); return;
    case Command::SetGenerateSequence: ChooseGenerateSequence(); return;
    case Command::SetParameteringFilename: ChooseParameteringFilename(); return;
    case Command::SetDoParametering: ChooseDoParametering(); return;
    default: break;
  }
  // Returning the void call ends the dispatch here, so the later tests are not tried.
  if (IsModelSetting(command)) return ModelSettingsDialog(command);
  if (IsInitialValue(command)) return InitialValuesDialog(command);
  if (IsColorCommand(command)) return ChangeColors(command);
  // VaryAngleX, for example, matches the ninth entry and calls ChooseVariedParameter(9).
  for (const VariedValue& varied : VariedValues)
    if (varied.Which == command) return ChooseVariedParameter(varied.Number);
  // Command::None: an information line, nothing to do.
}

}  // namespace kd
