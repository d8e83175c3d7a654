// What the interface kit keeps between calls, in one struct. The kit reaches
// it through Kit(); until the application attaches its own (inside its
// session), an instance of the kit's own is used.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/mouse.h"
#include "ui/color_scheme.h"

namespace kd {

struct HelpText;

// The ids by which the application names its commands and help topics; the
// kit carries them without knowing what they mean.
using CommandId = uint8_t;
using HelpTopicId = uint8_t;
constexpr HelpTopicId NoHelpTopic = 0;

constexpr int MaxMenuLevels = 8;

struct MenuState {
  uint8_t CurrentLevel = 1;             // the menu RunMenu shows next, 1..MaxMenuLevels; 1, the first
  int8_t CurrentItem = 1;               // the highlighted row (after RunMenu: the chosen one), from 1; 1
  HelpTopicId HelpTopic = NoHelpTopic;  // the topic F1 opens; NoHelpTopic: the help where it was left
  // [level]: the row highlighted when the menu comes back; 1 for every level.
  std::array<uint8_t, MaxMenuLevels + 1> RememberedItem = {1, 1, 1, 1, 1, 1, 1, 1, 1};
};

struct KitState {
  ColorScheme Colors;             // the interface colours; the built-in scheme until the configuration is read
  MouseEvent LastMouseEvent;      // the latest poll of the mouse, in 0-based cells; nothing polled yet
  bool CancelFlag = false;        // the last entry or choice was left with Esc or the right button; false
  bool DoneFlag = false;          // the running choice has its answer; false
  std::string NoticeText;         // row 3 of the frame, at most 60 characters; empty until start-up
  const char* FrameTitle = "";    // row 2 of the frame from column 7, in HeadingAttr; empty until start-up
  MenuState Menu;                 // the menus' level, item, help topic and remembered rows
  HelpText* HelpTexts = nullptr;  // [0] help, [1] introduction, as the viewer shows them; none: blank texts
  // The section line ("-Open") at which the help opens for a topic; empty
  // for none. Supplied by the application, which names the topics; none: the
  // help opens where it was left.
  std::string (*HelpSectionOf)(HelpTopicId topic) = nullptr;
};

KitState& Kit();
// Makes the kit use state (kept by the caller); nullptr returns to the kit's own.
void AttachKitState(KitState* state);

}  // namespace kd
