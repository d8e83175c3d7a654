#include "ui/kit_state.h"

#include "ui/help_text.h"

namespace kd {

namespace {

// Blank help texts, so that the viewer always has something to show.
HelpText BlankHelpTexts[2];

KitState MakeOwnState() {
  KitState state;
  state.HelpTexts = BlankHelpTexts;
  return state;
}

KitState OwnState = MakeOwnState();
KitState* AttachedKitState = nullptr;

}  // namespace

KitState& Kit() { return AttachedKitState ? *AttachedKitState : OwnState; }

void AttachKitState(KitState* state) { AttachedKitState = state; }

}  // namespace kd
