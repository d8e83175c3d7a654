// The MODEL screen beside the model menu and the dialogs of its items.
#pragma once

#include <string>

#include "app/commands.h"

namespace kd {

void DrawModelScreen();
void ModelSettingsDialog(Command setting);
void DrawPlanes();
void PlaneInput();
// The expected-duration line of row 20: the duration, the arrow mark and the
// simulated time span.
std::string DurationLine(long double seconds, int numberOfSteps, float step);

}  // namespace kd
