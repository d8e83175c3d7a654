// Parametering: a series of timed runs in which one real parameter takes up
// to nine values, and the timed run that the calibration uses too.
#pragma once

#include "app/session.h"

#include <cstdint>

namespace kd {

void ShowParameteringScreen();
// The value to vary: 1 mass, 2..4 velocity, 5..7 position, 8 outer radius,
// 9..11 angles (of a galaxy still to be chosen), 12 and 13 the two epsilons.
void ChooseVariedParameter(int value);
int ChooseNumberOfValues();
void ChooseParameteringFilename();
void ChooseDoParametering();
void RunParameteringSeries();
void TimedRun();

// Moves session.EnteredValues[k] into the range of the parameter with this
// ParameterIndex, as the value dialog does before entry k.
void ClampEnteredValue(int index, int k);

}  // namespace kd
