// The program's command line: the subcommands and their options (CLI11),
// and what each ends with: 0, or one line on standard error and a status.
#pragma once

namespace kd::batch {

int RunCommandLine(int argc, const char* const* argv);

}  // namespace kd::batch
