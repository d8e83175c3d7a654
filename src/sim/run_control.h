// A run: Start from the main menu, the graphics screen around the step loop,
// the keys and the mouse between steps, the pause after the last step.
#pragma once

namespace kd {

void StartSimulation();
void StartSingleRun();
void RunSimulation();
void IntegrateRun();
void PauseRun();
void CheckMouse();

}  // namespace kd
