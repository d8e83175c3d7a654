// A run: Start from the main menu, the graphics screen around the step loop,
// the keys and the mouse between steps, the pause after the last step.
#pragma once

#include <functional>

#include "engine/parameters.h"

namespace kd {

// The wait on the graphics screen before the first step and after the last.
constexpr int RunFrameDelayMs = 900;

// The run state and the view from the user's parameter set; a sequence
// cannot ask for more pictures than the run has steps.
void PrepareRun();

void StartSimulation();
void StartSingleRun();
void RunSimulation();
void IntegrateRun();
void PauseRun();
void CheckMouse();

// What single runs, parametering and calibration share around their run:
// the notice ("Galaxies will be create", the calibration's "created"), the
// run prepared (then `adjust`, if any, changes its working values) and
// built; then `run` on the graphics screen with the pointer hidden and the
// text screen inactive, so that Print Screen leaves it alone.
void PrepareAndBuildRun(const char* notice, const std::function<void(RunState&)>& adjust = {});
void RunOnGraphicsScreen(void (*run)());

// The screen opened for a run and its first wait; after the steps the
// second wait and whether the run went to its end.
void OpenRunScreen();
void FinishRunScreen();

}  // namespace kd
