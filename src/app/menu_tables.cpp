// The six menus: their layouts, rows and hooks. The texts of a menu share one
// length so that the highlight bar has one width.
#include "app/menu_tables.h"

#include "app/notice.h"
#include "app/pictures/parametering.h"
#include "app/pictures/sequence.h"
#include "app/screens/color_menu.h"
#include "app/screens/initial_values.h"
#include "app/screens/model.h"
#include "ui/help_text.h"

namespace kd {

namespace {

using C = Command;
using T = HelpTopic;

// Stores command and topic as plain ids, since the menu engine knows nothing of the program's
// enums. ChosenMenuCommand turns the command id back.
constexpr MenuRow Row(const char* text, Command command, HelpTopic topic) { return {text, IdOf(command), IdOf(topic)}; }

// These texts serve twice: as rows on the screen and, through HelpSectionOf, as the source of the
// help section lines. Rewording a row therefore also changes the section that is looked up for its
// topic.
constexpr MenuRow MainRows[] = {
    Row(" Start              ", C::Start, T::Start),
    Row(" Model...           ", C::ShowModelMenu, T::Model),
    Row(" Initial values...  ", C::ShowInitialValuesMenu, T::InitialValues),
    Row(" Open               ", C::OpenParameters, T::Open),
    Row(" Save               ", C::SaveParameters, T::Save),
    Row(" Color menu...      ", C::ShowColorMenu, T::ColorMenu),
    Row(" Color pictures     ", C::ChoosePictureColors, T::ColorPictures),
    Row(" Sequence...        ", C::ShowSequenceMenu, T::Sequence),
    Row(" Parametering...    ", C::ShowParameteringMenu, T::Parametering),
    Row(" Adjust             ", C::AdjustPerformance, T::Adjust),
    Row(" Help               ", C::ShowHelp, T::Help),
    Row(" Introduction       ", C::ShowIntroduction, T::Introduction),
    Row(" Quit               ", C::Quit, T::Quit),
};

// The last two rows carry Command::None and only show information. The layout counts them as drawn
// but not as selectable, 15 against 13, so they have to stay at the end, and a new setting raises
// both numbers.
constexpr MenuRow ModelRows[] = {
    Row(" Quit                        ", C::BackToMainMenu, T::Model),
    Row(" Step                        ", C::SetStep, T::Model),
    Row(" Number of steps             ", C::SetNumberOfSteps, T::Model),
    Row(" Epsilon particle            ", C::SetEpsilonParticle, T::Model),
    Row(" Epsilon galaxy              ", C::SetEpsilonGalaxy, T::Model),
    Row(" Number of rings             ", C::SetNumberOfRings, T::Model),
    Row(" Particles inner ring        ", C::SetParticlesInnerRing, T::Model),
    Row(" Particles random            ", C::SetParticlesRandom, T::Model),
    Row(" Distribution of particles   ", C::SetDistribution, T::Model),
    Row(" Shown plane                 ", C::SetShownPlane, T::Model),
    Row(" Angle of rotation           ", C::SetAngleOfRotation, T::Model),
    Row(" Display of particles        ", C::SetDisplayOfParticles, T::Model),
    Row(" Distance of observer        ", C::SetDistanceOfObserver, T::Model),
    Row(" (Particles in galaxy)       ", C::None, T::Model),
    Row(" (Duration of simulation)    ", C::None, T::Model),
};

// Laid out like the model menu: 14 rows are drawn and 13 can be selected, the ratio of masses
// being the information row at the end.
constexpr MenuRow InitialValuesRows[] = {
    Row(" Quit               ", C::BackToMainMenu, T::InitialValues),
    Row(" Mass of galaxy     ", C::SetMass, T::InitialValues),
    Row(" Initial velocity x ", C::SetVelocityX, T::InitialValues),
    Row(" Initial velocity y ", C::SetVelocityY, T::InitialValues),
    Row(" Initial velocity z ", C::SetVelocityZ, T::InitialValues),
    Row(" Initial position x ", C::SetPositionX, T::InitialValues),
    Row(" Initial position y ", C::SetPositionY, T::InitialValues),
    Row(" Initial position z ", C::SetPositionZ, T::InitialValues),
    Row(" Outer radius       ", C::SetOuterRadius, T::InitialValues),
    Row(" Angle x            ", C::SetAngleX, T::InitialValues),
    Row(" Angle y            ", C::SetAngleY, T::InitialValues),
    Row(" Angle z            ", C::SetAngleZ, T::InitialValues),
    Row(" Color of galaxy    ", C::SetGalaxyColors, T::InitialValues),
    Row(" (Ratio of masses) ", C::None, T::InitialValues),
};

// The rows from Background to Save changes all reach ChangeColors through the range test in
// DispatchCommand, so a new color command must lie within that range of Command.
constexpr MenuRow ColorRows[] = {
    Row(" Quit                      ", C::BackToMainMenu, T::ColorMenu),
    Row(" Background                ", C::SetBackground, T::ColorMenu),
    Row(" Text and frame            ", C::SetTextAndFrame, T::ColorMenu),
    Row(" Highlighted background    ", C::SetHighlightBackground, T::ColorMenu),
    Row(" Highlighted text          ", C::SetHighlightText, T::ColorMenu),
    Row(" Background item           ", C::SetItemBackground, T::ColorMenu),
    Row(" Heading                   ", C::SetHeading, T::ColorMenu),
    Row(" LCD - monochrome          ", C::UseLcdColors, T::ColorMenu),
    Row(" Night colors              ", C::UseNightColors, T::ColorMenu),
    Row(" Default colors            ", C::UseDefaultColors, T::ColorMenu),
    Row(" Save changes              ", C::SaveColors, T::ColorMenu),
};

// The only menu with a spacing of 2 in its layout; the others use 1.
constexpr MenuRow SequenceRows[] = {
    Row(" Quit                ", C::BackToMainMenu, T::Sequence),
    Row(" Number of pictures  ", C::SetNumberOfPictures, T::Sequence),
    Row(" Filename            ", C::SetSequenceFilename, T::Sequence),
    Row(" Generate sequence   ", C::SetGenerateSequence, T::Sequence),
};

// The 13 rows from Mass to Epsilon galaxy are resolved by the VariedValues table of the dispatch;
// Quit, Filename and Do parametering have cases of their own in its switch.
constexpr MenuRow ParameteringRows[] = {
    Row(" Quit                    ", C::BackToMainMenu, T::Parametering),
    Row(" Mass                    ", C::VaryMass, T::Parametering),
    Row(" Initial velocity x      ", C::VaryVelocityX, T::Parametering),
    Row(" Initial velocity y      ", C::VaryVelocityY, T::Parametering),
    Row(" Initial velocity z      ", C::VaryVelocityZ, T::Parametering),
    Row(" Initial position x      ", C::VaryPositionX, T::Parametering),
    Row(" Initial position y      ", C::VaryPositionY, T::Parametering),
    Row(" Initial position z      ", C::VaryPositionZ, T::Parametering),
    Row(" Outer radius            ", C::VaryOuterRadius, T::Parametering),
    Row(" Angle x                 ", C::VaryAngleX, T::Parametering),
    Row(" Angle y                 ", C::VaryAngleY, T::Parametering),
    Row(" Angle z                 ", C::VaryAngleZ, T::Parametering),
    Row(" Epsilon particle        ", C::VaryEpsilonParticle, T::Parametering),
    Row(" Epsilon galaxy          ", C::VaryEpsilonGalaxy, T::Parametering),
    Row(" Filename                ", C::SetParameteringFilename, T::Parametering),
    Row(" Do parametering         ", C::SetDoParametering, T::Parametering),
};

// Layouts: column, base row, spacing, hit width, drawn rows, selectable rows.
const Menu Menus[] = {
    {{32, 8, 1, 15, 13, 13}, MainRows, {nullptr, &DrawMainMenuHeading, &ShowNoticeScreen, &QuitFromCorner}, true},
    {{5, 5, 1, 26, 15, 13}, ModelRows, {&DrawModelScreen}},
    {{5, 5, 1, 17, 14, 13}, InitialValuesRows, {&DrawInitialValuesScreen}},
    {{6, 6, 1, 24, 11, 11}, ColorRows, {&DrawColorMenuScreen}},
    {{10, 7, 2, 19, 4, 4}, SequenceRows, {&ShowSequenceScreen}},
    {{5, 5, 1, 22, 16, 16}, ParameteringRows, {&ShowParameteringScreen}},
};

}  // namespace

// The span refers to a static array, so it stays valid for the whole run of the program.
std::span<const Menu> ProgramMenus() { return Menus; }

// Levels count from 1 and the array from 0, so level 1 is Menus[0], the main menu. The order of
// Menus must follow the levels of MenuId; swapping two entries would open the wrong menu without
// any error.
const Menu& ProgramMenu(MenuId id) { return Menus[LevelOf(id) - 1]; }

// CurrentLevel has to lie between 1 and 6, as the index is not checked. OpenMenu keeps to this by
// taking the level from a MenuId.
const Menu& CurrentMenu() { return Menus[Kit().Menu.CurrentLevel - 1]; }

// Only records the level and draws nothing. A Quit row of a submenu returns to the main menu in
// the same way, through BackToMainMenu.
void OpenMenu(MenuId id) { Kit().Menu.CurrentLevel = LevelOf(id); }

// Reverses the IdOf of Row, so the result can go straight to DispatchCommand. An information row
// would give Command::None, which does nothing there.
Command ChosenMenuCommand() { return static_cast<Command>(ChosenCommand(Menus)); }

// Searches the main menu only. That is enough for the submenus too, because their rows carry the
// topic of the main-menu row that opens them: any row of the model menu has the topic Model and
// finds \" Model...\".
std::string HelpSectionOf(HelpTopicId topic) {
  // Answered before the search, so that no topic gives an empty section line.
  if (topic == NoHelpTopic) return {};
  for (const MenuRow& row : MainRows)
    if (row.Topic == topic) return SectionLine(row.Text);
  // A topic without a row in the main menu also gives an empty string.
  return {};
}

}  // namespace kd
