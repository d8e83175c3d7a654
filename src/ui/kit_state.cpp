/*
 * Selects the one KitState that callers of Kit() share; switching copies no values across.
 */
#include "ui/kit_state.h"

namespace kd {

namespace {

KitState OwnState;
KitState* AttachedKitState = nullptr;

}  // namespace

KitState& Kit() { return AttachedKitState ? *AttachedKitState : OwnState; }

void AttachKitState(KitState* state) { AttachedKitState = state; }

}  // namespace kd
