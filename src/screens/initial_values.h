// The INITIAL VALUES screen beside its menu, its dialogs, and the colour
// chooser that the colour menu uses too.
#pragma once

#include <cstdint>

namespace kd {

extern int8_t ChosenColor;
extern uint8_t StartColor;

void DrawInitialValuesScreen();
void DrawGalaxyColumn(int g);
void InitialValuesDialog();
void EnterGalaxyPair(int k);
void DrawColorPalette(int first, int last, int row);
void ColorInput(int first, int last, int row);
void DrawColorMarker(int g);

}  // namespace kd
