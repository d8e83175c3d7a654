// The main loop's dispatch: each menu command to the procedure that handles it.
#include "app/dispatch.h"

#include "app/calibration.h"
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

// Handlers that take no command, as the table's rows call them.
template <void (*Procedure)()>
void Call(Command) {
  Procedure();
}
// Each menu gives a separate function with the signature a row needs, so the menu is fixed at
// compile time and the command itself is ignored.
template <MenuId Menu>
void Open(Command) {
  OpenMenu(Menu);
}
// The table uses 0 for the help and 1 for the introduction.
template <int Which>
void Help(Command) {
  ShowHelpText(Which);
}
// ChooseVariedParameter numbers the values the parametering menu can vary.
template <int Number>
void Vary(Command) {
  // The numbers run from 1 for the mass to 13 for the galaxy epsilon, in the order of the Vary
  // commands. A wrong number in a row would still compile but vary another value.
  ChooseVariedParameter(Number);
}

// The colour menu needs its own handler because the scheme must be unpacked before the menu opens;
// a plain Open row would skip that step.
void OpenColorMenu(Command) {
  UnpackColorScheme();
  OpenMenu(MenuId::Colors);
}

using C = Command;

// Where several rows share a handler, such as ModelSettingsDialog or ChangeColors, the command
// passed to it tells the choices apart. Every command except None has a row. A new command without
// one would compile, yet choosing it would do nothing.
constexpr CommandRoute Routes[] = {
    // the main menu
    {C::Start, Call<StartSimulation>},
    {C::ShowModelMenu, Open<MenuId::Model>},
    {C::ShowInitialValuesMenu, Open<MenuId::InitialValues>},
    {C::OpenParameters, Call<OpenParametersDialog>},
    {C::SaveParameters, Call<SaveParametersDialog>},
    {C::ShowColorMenu, OpenColorMenu},
    {C::ChoosePictureColors, Call<ChoosePictureColors>},
    {C::ShowSequenceMenu, Open<MenuId::Sequence>},
    {C::ShowParameteringMenu, Open<MenuId::Parametering>},
    {C::AdjustPerformance, Call<AdjustPerformanceIndex>},
    {C::ShowHelp, Help<0>},
    {C::ShowIntroduction, Help<1>},
    {C::Quit, Call<ShutDown>},
    {C::BackToMainMenu, Open<MenuId::Main>},
    // the model menu
    {C::SetStep, ModelSettingsDialog},
    {C::SetNumberOfSteps, ModelSettingsDialog},
    {C::SetEpsilonParticle, ModelSettingsDialog},
    {C::SetEpsilonGalaxy, ModelSettingsDialog},
    {C::SetNumberOfRings, ModelSettingsDialog},
    {C::SetParticlesInnerRing, ModelSettingsDialog},
    {C::SetParticlesRandom, ModelSettingsDialog},
    {C::SetDistribution, ModelSettingsDialog},
    {C::SetShownPlane, ModelSettingsDialog},
    {C::SetAngleOfRotation, ModelSettingsDialog},
    {C::SetDisplayOfParticles, ModelSettingsDialog},
    {C::SetDistanceOfObserver, ModelSettingsDialog},
    // the initial values menu
    {C::SetMass, InitialValuesDialog},
    {C::SetVelocityX, InitialValuesDialog},
    {C::SetVelocityY, InitialValuesDialog},
    {C::SetVelocityZ, InitialValuesDialog},
    {C::SetPositionX, InitialValuesDialog},
    {C::SetPositionY, InitialValuesDialog},
    {C::SetPositionZ, InitialValuesDialog},
    {C::SetOuterRadius, InitialValuesDialog},
    {C::SetAngleX, InitialValuesDialog},
    {C::SetAngleY, InitialValuesDialog},
    {C::SetAngleZ, InitialValuesDialog},
    {C::SetGalaxyColors, InitialValuesDialog},
    // the colour menu
    {C::SetBackground, ChangeColors},
    {C::SetTextAndFrame, ChangeColors},
    {C::SetHighlightBackground, ChangeColors},
    {C::SetHighlightText, ChangeColors},
    {C::SetItemBackground, ChangeColors},
    {C::SetHeading, ChangeColors},
    {C::UseLcdColors, ChangeColors},
    {C::UseNightColors, ChangeColors},
    {C::UseDefaultColors, ChangeColors},
    {C::SaveColors, ChangeColors},
    // the sequence menu
    {C::SetNumberOfPictures, Call<ChooseNumberOfPictures>},
    {C::SetSequenceFilename, Call<ChooseSequenceFilename>},
    {C::SetGenerateSequence, Call<ChooseGenerateSequence>},
    // the parametering menu
    {C::VaryMass, Vary<1>},
    {C::VaryVelocityX, Vary<2>},
    {C::VaryVelocityY, Vary<3>},
    {C::VaryVelocityZ, Vary<4>},
    {C::VaryPositionX, Vary<5>},
    {C::VaryPositionY, Vary<6>},
    {C::VaryPositionZ, Vary<7>},
    {C::VaryOuterRadius, Vary<8>},
    {C::VaryAngleX, Vary<9>},
    {C::VaryAngleY, Vary<10>},
    {C::VaryAngleZ, Vary<11>},
    {C::VaryEpsilonParticle, Vary<12>},
    {C::VaryEpsilonGalaxy, Vary<13>},
    {C::SetParameteringFilename, Call<ChooseParameteringFilename>},
    {C::SetDoParametering, Call<ChooseDoParametering>},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole program.
std::span<const CommandRoute> CommandRoutes() { return Routes; }

// Searches the table from the top and runs the first match, so a second row for the same command
// would never be reached. VaryAngleX, for example, finds Vary<9>, which calls
// ChooseVariedParameter(9). A command without a row, such as None on an information line, falls
// through and nothing happens.
void DispatchCommand(Command command) {
  for (const CommandRoute& route : Routes)
    if (route.Which == command) return route.Handle(command);
}

}  // namespace kd
