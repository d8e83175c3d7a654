// The main loop's dispatch: a table of each menu command and the procedure
// that handles it. A new menu screen adds its commands' rows there.
#pragma once

#include <span>

#include "app/commands.h"

namespace kd {

struct CommandRoute {
  Command Which;
  void (*Handle)(Command command);
};

std::span<const CommandRoute> CommandRoutes();
// Runs the command's procedure; an information line (Command::None) does nothing.
void DispatchCommand(Command command);

}  // namespace kd
