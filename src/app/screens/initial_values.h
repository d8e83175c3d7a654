// The INITIAL VALUES screen beside its menu, its dialogs, and the colour
// chooser that the colour menu uses too.
#pragma once

#include "app/session.h"

#include <cstdint>

#include "app/commands.h"

namespace kd {

// The mark between a value and its meaning in physical units: "─→ ".
constexpr const char* ArrowMark = "\xC4\x1A ";

// The start of the information screens beside the settings menus: the help
// context, "Please wait..." while the run state is prepared, and then the
// heading over that notice with the titles of the two galaxy columns.
void PrepareInformationScreen(HelpTopic topic);
void WriteInformationHeadings(const char* heading, int galaxy1Column, int galaxy2Column);

void DrawInitialValuesScreen();
void DrawGalaxyColumn(int g);
void InitialValuesDialog(Command setting);
void EnterGalaxyPair(int k);
void DrawColorPalette(int first, int last, int row);
void ColorInput(int first, int last, int row);
void DrawColorMarker(int g);

}  // namespace kd
