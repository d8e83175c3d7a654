// A run: Start from the main menu, the graphics screen around the step loop,
// the keys and the mouse between steps, the pause after the last step.
#pragma once

#include <string>

#include "sim/step_kernel.h"

namespace kd {

void StartSimulation();
void StartSingleRun();
void RunSimulation();
void IntegrateRun();
void PauseRun();
void CheckMouse();

// The particles of both galaxies moved one step and plotted block by block,
// then the cores moved: the work of one step apart from keys, mouse and text.
void StepAndPlot(const RunConstants& k, StepFunction step);

// The elapsed time of a run after `steps` steps of `step`: 1.14 x step x
// steps million years as a whole number, or "*****" beyond five characters.
std::string ElapsedTimeText(float step, int steps);

}  // namespace kd
