// Start-up in its fixed order, the work memory, the main loop and the end.
#pragma once

#include <cstdint>

#include "app/commands.h"

namespace kd {

// The exit status of a start-up that fails (a normal end and Ctrl+Break give 0),
// so that a script or a launcher can tell.
constexpr int FailedStartStatus = 1;

int ProgramMain(int argc, char** argv);  // runs the whole program
void ReserveWorkMemory();
[[noreturn]] void ReportMissingMemory(int32_t missing);
void MainLoop();
void ShutDown();
[[noreturn]] void EndProgram();  // the farewell text, the pause and exit code 0

}  // namespace kd
