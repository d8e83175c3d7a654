// The commands of the menus, the help topics of the screens and the menus
// themselves, by name. The kit carries them as plain ids.
#pragma once

#include <cstdint>

#include "ui/kit_state.h"

namespace kd {

enum class Command : CommandId {
  None,  // an information line: nothing to do
  // the main menu
  Start,
  ShowModelMenu,
  ShowInitialValuesMenu,
  OpenParameters,
  SaveParameters,
  ShowColorMenu,
  ChoosePictureColors,
  ShowSequenceMenu,
  ShowParameteringMenu,
  AdjustPerformance,
  ShowHelp,
  ShowIntroduction,
  Quit,
  BackToMainMenu,  // the Quit row of every sub-menu
  // the model menu
  SetStep,
  SetNumberOfSteps,
  SetEpsilonParticle,
  SetEpsilonGalaxy,
  SetNumberOfRings,
  SetParticlesInnerRing,
  SetParticlesRandom,
  SetDistribution,
  SetShownPlane,
  SetAngleOfRotation,
  SetDisplayOfParticles,
  SetDistanceOfObserver,
  // the initial values menu
  SetMass,
  SetVelocityX,
  SetVelocityY,
  SetVelocityZ,
  SetPositionX,
  SetPositionY,
  SetPositionZ,
  SetOuterRadius,
  SetAngleX,
  SetAngleY,
  SetAngleZ,
  SetGalaxyColors,
  // the colour menu
  SetBackground,
  SetTextAndFrame,
  SetHighlightBackground,
  SetHighlightText,
  SetItemBackground,
  SetHeading,
  UseLcdColors,
  UseNightColors,
  UseDefaultColors,
  SaveColors,
  // the sequence menu
  SetNumberOfPictures,
  SetSequenceFilename,
  SetGenerateSequence,
  // the parametering menu
  VaryMass,
  VaryVelocityX,
  VaryVelocityY,
  VaryVelocityZ,
  VaryPositionX,
  VaryPositionY,
  VaryPositionZ,
  VaryOuterRadius,
  VaryAngleX,
  VaryAngleY,
  VaryAngleZ,
  VaryEpsilonParticle,
  VaryEpsilonGalaxy,
  SetParameteringFilename,
  SetDoParametering,
};

// A topic opens the help at the section of the main-menu item of its name.
enum class HelpTopic : HelpTopicId {
  None = NoHelpTopic,
  Start,
  Model,
  InitialValues,
  Open,
  Save,
  ColorMenu,
  ColorPictures,
  Sequence,
  Parametering,
  Adjust,
  Help,
  Introduction,
  Quit,
};

enum class MenuId : uint8_t { Main = 1, Model, InitialValues, Colors, Sequence, Parametering };

constexpr CommandId IdOf(Command command) { return static_cast<CommandId>(command); }
constexpr HelpTopicId IdOf(HelpTopic topic) { return static_cast<HelpTopicId>(topic); }
constexpr uint8_t LevelOf(MenuId menu) { return static_cast<uint8_t>(menu); }

// The topic F1 opens from now on, in the screens and dialogs.
inline void SetHelpTopic(HelpTopic topic) { Kit().Menu.HelpTopic = IdOf(topic); }

}  // namespace kd
