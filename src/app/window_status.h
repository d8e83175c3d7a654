// What the window's title bar says: the program, the parameter file, the
// run's progress and the machine's speed.
#pragma once

#include <string>

namespace kd {

// "Kosmodyn - PROGRADE.SIM - step 120 of 1968 - speed 100%": the file when
// one was opened or saved, the run's part and the speed during a run only.
std::string ProgramStatusText();
void ShowProgramStatus();
// "speed 125%", or "max" while the host sets the pace.
std::string SpeedText();
// After a speed key: in a run the status shows the speed, elsewhere a notice.
void ShowSpeedChange();
// "Kosmodyn - NAME is not a parameter set": a command-line file that was
// rejected, while the menus come up with the built-in parameters.
void ShowRejectedFile(const std::string& name);
// "saved NAME" for a few seconds after a picture was written.
void ShowSavedPicture(const std::string& name);

}  // namespace kd
